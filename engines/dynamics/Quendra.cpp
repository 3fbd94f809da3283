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
    const float threshold = p[0];
    const float slope = ratioSlope(p[1]);
    const float attack = coefficientFor(0, p[2]);
    const float release = coefficientFor(1, p[3]);
    const float knee = p[5];
    const float makeupGain = gainFor(0, p[6]);
    const float mix = p[7] * 0.01f;
    designPair(sidechainPair, BiquadKind::highPass, p[4], butterworthQ, 0.0);

    const auto reductionFor = [=](float envelope) { return kneeReduction(levelDb(envelope) - threshold, slope, knee); };

    // envelope 0: the level follower.
    float envelope = envelopes[0];
    forEachChunk(span, [&](Span chunk) {
        const auto n = static_cast<std::size_t>(chunk.frames);
        Chunk dryL, dryR, level;
        for (std::size_t i = 0; i < n; ++i)
        {
            dryL[i] = guardInput(chunk.left[i]);
            dryR[i] = guardInput(chunk.right[i]);
            const StereoSample sidechain = filterPair(sidechainPair, dryL[i], dryR[i]);
            const float sidechainPeak = std::max(std::fabs(sidechain.left), std::fabs(sidechain.right));
            followFlushed(envelope, sidechainPeak, attackOrRelease(sidechainPeak, envelope, attack, release));
            level[i] = envelope;
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            const float reductionGain = decibelsToGain(-reductionFor(level[i]));
            chunk.left[i] = dryL[i] + (dryL[i] * reductionGain * makeupGain - dryL[i]) * mix;
            chunk.right[i] = dryR[i] + (dryR[i] * reductionGain * makeupGain - dryR[i]) * mix;
        }
    });
    envelopes[0] = envelope;
    setReduction(reductionFor(envelope));
}
} // namespace duzazederu
