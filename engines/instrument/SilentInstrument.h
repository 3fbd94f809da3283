#pragma once

#include "RenderPath.h"

namespace duzazederu::instrument
{
// The stand-in for the family's ids whose voices are not written yet, and for unknown ids: silence, whatever
// notes arrive.
struct SilentInstrument
{
    static constexpr bool monophonic = false;
    static constexpr RenderPath renderPath = RenderPath::silence;

    void prepare(double) noexcept {}
};
} // namespace duzazederu::instrument
