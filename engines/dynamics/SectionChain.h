#pragma once

#include "Chunks.h"
#include "StereoBiquad.h"
#include "engines/common/Biquad.h"
#include "engines/common/DoublePair.h"

#include <array>
#include <cstddef>
#include <utility>

// Stereo sections in series, each designed from its request (redesigning only when the request changes) and
// each running on the float output of the one before. A chunk goes through the sections frame by frame, all
// sections in one step with both channels side by side, so that the feedback loops of the sections overlap
// instead of waiting on each other; every sample sees the same operations as section by section, so the same
// output. A section that passes its input through unchanged (at 0 dB and at rest) is left out.
//
// The sections that run are kept side by side with their states from chunk to chunk, and are picked afresh only
// when a design changes or when a 0 dB section among them has rung out to rest; the states of the sections
// left out are 0.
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
            if (designs[k].design(r.kind, r.frequency, r.q, r.gainDb, r.sampleRate))
                picked = false;
        }
    }

    // Whether no section runs, so that the chain gives its input back unchanged.
    bool passesThrough() noexcept
    {
        if (!picked || (ringingFlat && aFlatSectionRests()))
            pick();
        return count == 0;
    }

    // out = the chain's output for the first `frames` frames of in (out may be in).
    void process(const Chunk& inLeft, const Chunk& inRight, Chunk& outLeft, Chunk& outRight,
                 std::size_t frames) noexcept
    {
        const std::size_t n = passesThrough() ? 0 : count;
        runCount(n, inLeft, inRight, outLeft, outRight, frames, std::make_index_sequence<N + 1> {});
    }

private:
    // Designed as at 0 dB: b0 = 1, b1 = a1 and b2 = a2. At rest (both states 0) such a section gives y = x, and
    // b1 x - a1 y and b2 x - a2 y are 0, so it stays at rest.
    static bool flat(const BiquadCoefficients& c) noexcept { return c.b0 == 1.0 && c.b1 == c.a1 && c.b2 == c.a2; }

    static bool atRest(const PairedSection& s) noexcept
    {
        return firstOf(s.z1) == 0.0 && secondOf(s.z1) == 0.0 && firstOf(s.z2) == 0.0 && secondOf(s.z2) == 0.0;
    }

    bool aFlatSectionRests() const noexcept
    {
        for (std::size_t j = 0; j < count; ++j)
            if (flat(designs[which[j]].coefficients) && atRest(running[j]))
                return true;
        return false;
    }

    // The sections that run, in order, with the current designs and the states they hold.
    void pick() noexcept
    {
        std::array<PairedSection, N> all {};
        for (std::size_t j = 0; j < count; ++j)
            all[which[j]] = running[j];
        count = 0;
        ringingFlat = false;
        for (std::size_t k = 0; k < N; ++k)
        {
            const BiquadCoefficients& c = designs[k].coefficients;
            const bool isFlat = flat(c);
            if (isFlat && atRest(all[k]))
                continue;
            all[k].design(c);
            running[count] = all[k];
            which[count++] = k;
            ringingFlat = ringingFlat || isFlat;
        }
        picked = true;
    }

    template <std::size_t... counts>
    void runCount(std::size_t n, const Chunk& inLeft, const Chunk& inRight, Chunk& outLeft, Chunk& outRight,
                  std::size_t frames, std::index_sequence<counts...>) noexcept
    {
        ((n == counts && (run<counts>(inLeft, inRight, outLeft, outRight, frames), true)) || ...);
    }

    // The loop for K running sections, taken into locals where the compiler keeps their states in registers
    // and handed back after.
    template <std::size_t K>
    void run(const Chunk& inLeft, const Chunk& inRight, Chunk& outLeft, Chunk& outRight, std::size_t frames) noexcept
    {
        std::array<PairedSection, K> local;
        for (std::size_t j = 0; j < K; ++j)
            local[j] = running[j];
        for (std::size_t i = 0; i < frames; ++i)
        {
            DoublePair x = widened(inLeft[i], inRight[i]);
            for (std::size_t j = 0; j < K; ++j)
                x = roundedToFloat(local[j].step(x));
            outLeft[i] = firstAsFloat(x);
            outRight[i] = secondAsFloat(x);
        }
        for (std::size_t j = 0; j < K; ++j)
            running[j] = local[j];
    }

    // Each section's request and coefficients (its own states unused: the states live in running).
    std::array<BiquadSlot, N> designs {};
    std::array<PairedSection, N> running {};
    std::array<std::size_t, N> which {};
    std::size_t count = 0;
    bool picked = false;
    // Whether a section designed at 0 dB runs because it still rings.
    bool ringingFlat = false;
};
} // namespace duzazederu::dynamics
