#pragma once

#include "SectionEqualiser.h"
#include "catalog/Catalog.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// One high shelf whose slope is a control; "slope" spans exactly the 0.25 to 1 the shelf design honours.
class Harnoda : public SectionEqualiser<Harnoda, 1>
{
public:
    static constexpr std::int32_t catalogId = 13;
    enum Slot : std::size_t
    {
        frequency,
        gain,
        slope,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "frequency", "gain", "slope", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Harnoda's slots follow its catalog row");

    static std::array<BiquadRequest, 1> sections(const float* p, double sampleRate) noexcept
    {
        return { { { BiquadKind::highShelf, p[frequency], p[slope], p[gain], sampleRate } } };
    }

    static ChainLevels levels(const float* p) noexcept { return { p[output], p[mix] * 0.01f }; }
};
} // namespace duzazederu::dynamics
