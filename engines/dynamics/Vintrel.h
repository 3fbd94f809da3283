#pragma once

#include "SectionEqualiser.h"
#include "catalog/Catalog.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// A resonant high-pass ("resonance" is its Q: above 0.707 it peaks just above its corner) below a low shelf
// at the fundamental (slope 0.8).
class Vintrel : public SectionEqualiser<Vintrel, 2>
{
public:
    static constexpr std::int32_t catalogId = 14;
    enum Slot : std::size_t
    {
        low_cut,
        fundamental,
        boost,
        resonance,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "low_cut", "fundamental", "boost", "resonance", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Vintrel's slots follow its catalog row");

    static std::array<BiquadRequest, 2> sections(const float* p, double sampleRate) noexcept
    {
        return { { { BiquadKind::highPass, p[low_cut], p[resonance], 0.0, sampleRate },
                   { BiquadKind::lowShelf, p[fundamental], 0.8, p[boost], sampleRate } } };
    }

    static ChainLevels levels(const float* p) noexcept { return { p[output], p[mix] * 0.01f }; }
};
} // namespace duzazederu::dynamics
