#pragma once

#include "SectionEqualiser.h"
#include "catalog/Catalog.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// Six bells at 60, 180, 540, 1600, 4800 and 12000 Hz, each centre times "frequency", all with the one Q "q";
// no output gain and no mix.
class Ozrine : public SectionEqualiser<Ozrine, 6>
{
public:
    static constexpr std::int32_t catalogId = 15;
    enum Slot : std::size_t
    {
        gain1,
        gain2,
        gain3,
        gain4,
        gain5,
        gain6,
        frequency,
        q
    };
    static constexpr const char* parameterIds[] = { "gain1", "gain2", "gain3",     "gain4",
                                                    "gain5", "gain6", "frequency", "q" };
    static_assert(hasParameters(catalogId, parameterIds), "Ozrine's slots follow its catalog row");

    static constexpr std::array<double, 6> centres { 60.0, 180.0, 540.0, 1600.0, 4800.0, 12000.0 };

    static std::array<BiquadRequest, 6> sections(const float* p, double sampleRate) noexcept
    {
        std::array<BiquadRequest, 6> bells {};
        for (std::size_t k = 0; k < bells.size(); ++k)
            bells[k] = { BiquadKind::peaking, centres[k] * p[frequency], p[q], p[gain1 + k], sampleRate };
        return bells;
    }

    static ChainLevels levels(const float*) noexcept { return { 0.0f, 1.0f }; }
};
} // namespace duzazederu::dynamics
