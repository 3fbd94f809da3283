#pragma once

#include "StereoBiquad.h"
#include "engines/common/Biquad.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>

// Stereo sections in series, each designed from its request (redesigning only when the request changes) and
// each running on the float output of the one before.
namespace duzazederu::dynamics
{
template <std::size_t N>
class SectionChain
{
public:
    void design(const std::array<BiquadRequest, N>& requests) noexcept
    {
        for (std::size_t k = 0; k < N; ++k)
        {
            const BiquadRequest& r = requests[k];
            sections[k].design(r.kind, r.frequency, r.q, r.gainDb, r.sampleRate);
        }
    }

    StereoPair process(StereoPair x) noexcept
    {
        for (StereoBiquad& section : sections)
            x = section.process(x.left, x.right);
        return x;
    }

private:
    std::array<StereoBiquad, N> sections {};
};
} // namespace duzazederu::dynamics
