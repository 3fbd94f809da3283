#pragma once

#include "SectionEqualiser.h"
#include "catalog/Catalog.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// Passive-style boost and cut. The low boost shelf sits at "low_freq" (slope 0.7), the low cut shelf at
// 1.8 x "low_freq" (slope 0.55); the high boost is a bell at "high_freq", the high cut a shelf at
// 1.3 x "high_freq" (slope 0.65). Boost and cut at one setting sit at different corners and slopes, so they
// shape the curve instead of cancelling.
class Dorbisk : public SectionEqualiser<Dorbisk, 4>
{
public:
    static constexpr std::int32_t catalogId = 11;
    enum Slot : std::size_t
    {
        low_boost,
        low_cut,
        low_freq,
        high_boost,
        high_cut,
        high_freq,
        bandwidth,
        output
    };
    static constexpr const char* parameterIds[] = { "low_boost", "low_cut",   "low_freq",  "high_boost",
                                                    "high_cut",  "high_freq", "bandwidth", "output" };
    static_assert(hasParameters(catalogId, parameterIds), "Dorbisk's slots follow its catalog row");

    static std::array<BiquadRequest, 4> sections(const float* p, double sampleRate) noexcept
    {
        const double lowCorner = p[low_freq];
        const double highCorner = p[high_freq];
        return { { { BiquadKind::lowShelf, lowCorner, 0.7, p[low_boost], sampleRate },
                   { BiquadKind::lowShelf, 1.8 * lowCorner, 0.55, -p[low_cut], sampleRate },
                   { BiquadKind::peaking, highCorner, p[bandwidth], p[high_boost], sampleRate },
                   { BiquadKind::highShelf, 1.3 * highCorner, 0.65, -p[high_cut], sampleRate } } };
    }

    static ChainLevels levels(const float* p) noexcept { return { p[output], 1.0f }; }
};
} // namespace duzazederu::dynamics
