#include "DynamicsEngine.h"

#include "GainComputer.h"

#include <algorithm>
#include <cmath>

// Quendra, catalog id 3: a feed-forward bus compressor. The detector follows the stereo-linked peak of the
// input through a high-pass at "sc_hpf"; the soft-knee reduction GR(level - threshold) and the make-up
// apply to the unfiltered input.
namespace duzazederu
{
namespace
{
// Slots 24 and 25: the sidechain high-pass, left and right.
constexpr std::size_t sidechainPair = 12;
constexpr double butterworthQ = 0.707;
} // namespace

void DynamicsEngine::quendra(const float* p, dynamics::Span span) noexcept
{
    using namespace dynamics;
    const GainCurve curve { p[0], ratioSlope(p[1]), p[5] };
    const float attack = coefficientFor(0, p[2]);
    const float release = coefficientFor(1, p[3]);
    const float makeupGain = gainFor(0, p[6]);
    const float mix = p[7] * 0.01f;
    designPair(sidechainPair, BiquadKind::highPass, p[4], butterworthQ, 0.0);

    // envelope 0: the level follower.
    float envelope = envelopes[0];
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk level;
        for (std::size_t i = 0; i < n; ++i)
        {
            const StereoPair sidechain = filterPair(sidechainPair, dry.left[i], dry.right[i]);
            const float sidechainPeak = stereoPeak(sidechain.left, sidechain.right);
            followFlushed(envelope, sidechainPeak, attackOrRelease(sidechainPeak, envelope, attack, release));
            level[i] = envelope;
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            const float reductionGain = decibelsToGain(-curve.reductionAt(level[i]));
            chunk.left[i] = mixed(dry.left[i], dry.left[i] * reductionGain * makeupGain, mix);
            chunk.right[i] = mixed(dry.right[i], dry.right[i] * reductionGain * makeupGain, mix);
        }
    }
    envelopes[0] = envelope;
    setReduction(curve.reductionAt(envelope));
}
} // namespace duzazederu
