#pragma once

#include "Chunks.h"
#include "StereoBiquad.h"
#include "engines/common/Biquad.h"
#include "engines/common/DoublePair.h"

#include <array>
#include <cstddef>

// Stereo sections in series, each designed from its request (redesigning only when the request changes) and
// each running on the float output of the one before. A chunk goes through the sections frame by frame, all
// sections in one step with both channels side by side, so that the feedback loops of the sections overlap
// instead of waiting on each other; every sample sees the same operations as section by section, so the same
// output. A section that passes its input through unchanged (at 0 dB and at rest) is left out.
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
        std::array<PairedSection, N> running;
        std::array<std::size_t, N> which {};
        std::size_t count = 0;
        for (std::size_t k = 0; k < N; ++k)
            if (!sections[k].passesThrough())
            {
                running[count] = sections[k].paired();
                which[count++] = k;
            }
        if (count == 0)
            return;

        for (std::size_t i = 0; i < frames; ++i)
        {
            DoublePair x = widened(left[i], right[i]);
            for (std::size_t j = 0; j < count; ++j)
                x = roundedToFloat(running[j].step(x));
            left[i] = firstAsFloat(x);
            right[i] = secondAsFloat(x);
        }
        for (std::size_t j = 0; j < count; ++j)
            sections[which[j]].keep(running[j]);
    }

private:
    std::array<StereoBiquad, N> sections {};
};
} // namespace duzazederu::dynamics
