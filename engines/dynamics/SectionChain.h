#pragma once

#include "Chunks.h"
#include "StereoBiquad.h"
#include "engines/common/Biquad.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>

// Stereo sections in series, each designed from its request (redesigning only when the request changes) and
// each running on the float output of the one before. A chunk of frames goes through one section after the
// other, so that each section's states stay in registers over the chunk and the sample-to-sample loop of one
// section is all that waits: the same operations on every sample as frame by frame, so the same output.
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

    void process(Chunk& left, Chunk& right, std::size_t frames) noexcept
    {
        for (StereoBiquad& section : sections)
            for (std::size_t i = 0; i < frames; ++i)
            {
                const StereoPair y = section.process(left[i], right[i]);
                left[i] = y.left;
                right[i] = y.right;
            }
    }

private:
    std::array<StereoBiquad, N> sections {};
};
} // namespace duzazederu::dynamics
