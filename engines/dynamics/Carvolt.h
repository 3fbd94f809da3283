#pragma once

#include "SectionEqualiser.h"
#include "catalog/Catalog.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// A twelve-band graphic equaliser with proportional Q: each bell's Q is 1.1 + 0.09 |gain| (1.1 flat, 2.45 at
// +-15 dB), so a band narrows as it is boosted or cut. "master" is the output gain.
class Carvolt : public SectionEqualiser<Carvolt, 12>
{
public:
    static constexpr std::int32_t catalogId = 16;
    enum Slot : std::size_t
    {
        gain1,
        gain2,
        gain3,
        gain4,
        gain5,
        gain6,
        gain7,
        gain8,
        gain9,
        gain10,
        gain11,
        gain12,
        master
    };
    static constexpr const char* parameterIds[] = { "gain1", "gain2", "gain3",  "gain4",  "gain5",  "gain6", "gain7",
                                                    "gain8", "gain9", "gain10", "gain11", "gain12", "master" };
    static_assert(hasParameters(catalogId, parameterIds), "Carvolt's slots follow its catalog row");

    static constexpr std::array<double, 12> centres { 31.0,   63.0,   125.0,  250.0,  500.0,  1000.0,
                                                      2000.0, 3000.0, 4000.0, 6000.0, 8000.0, 16000.0 };

    static double proportionalQ(float gainDb) noexcept { return 1.1 + 0.09 * std::fabs(static_cast<double>(gainDb)); }

    static std::array<BiquadRequest, 12> sections(const float* p, double sampleRate) noexcept
    {
        std::array<BiquadRequest, 12> bells {};
        for (std::size_t k = 0; k < bells.size(); ++k)
        {
            const float gainDb = p[gain1 + k];
            bells[k] = { BiquadKind::peaking, centres[k], proportionalQ(gainDb), gainDb, sampleRate };
        }
        return bells;
    }

    static ChainLevels levels(const float* p) noexcept { return { p[master], 1.0f }; }
};
} // namespace duzazederu::dynamics
