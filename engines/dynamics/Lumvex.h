#pragma once

#include "SectionEqualiser.h"
#include "catalog/Catalog.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// A console channel equaliser: a high-pass (Q 0.707) always in circuit, fixed shelves at 110 Hz and 9 kHz
// (slope 0.7) and one sweepable bell between them.
class Lumvex : public SectionEqualiser<Lumvex, 4>
{
public:
    static constexpr std::int32_t catalogId = 12;
    enum Slot : std::size_t
    {
        hpf,
        low,
        mid_freq,
        mid_gain,
        mid_q,
        high,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "hpf",   "low",  "mid_freq", "mid_gain",
                                                    "mid_q", "high", "output",   "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Lumvex's slots follow its catalog row");

    static std::array<BiquadRequest, 4> sections(const float* p, double sampleRate) noexcept
    {
        return { { { BiquadKind::highPass, p[hpf], 0.707, 0.0, sampleRate },
                   { BiquadKind::lowShelf, 110.0, 0.7, p[low], sampleRate },
                   { BiquadKind::peaking, p[mid_freq], p[mid_q], p[mid_gain], sampleRate },
                   { BiquadKind::highShelf, 9000.0, 0.7, p[high], sampleRate } } };
    }

    static ChainLevels levels(const float* p) noexcept { return { p[output], p[mix] * 0.01f }; }
};
} // namespace duzazederu::dynamics
