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

dynamics::DynamicsFrame DynamicsEngine::quendra(const float* p, float l, float r) noexcept
{
    using namespace dynamics;
    const float threshold = p[0];
    const float ratio = p[1];
    const float attack = p[2];
    const float release = p[3];
    const float sidechainCorner = p[4];
    const float knee = p[5];
    const float makeup = p[6];
    const float mix = p[7];

    designPair(sidechainPair, BiquadKind::highPass, sidechainCorner, butterworthQ, 0.0);
    const StereoSample sidechain = filterPair(sidechainPair, l, r);
    const float sidechainPeak = std::max(std::fabs(sidechain.left), std::fabs(sidechain.right));

    // envelope 0: the level follower.
    float& envelope = envelopes[0];
    const float a = attackOrRelease(sidechainPeak, envelope, coefficientFor(0, attack), coefficientFor(1, release));
    followFlushed(envelope, sidechainPeak, a);

    const float gr = kneeReduction(levelDb(envelope) - threshold, ratioSlope(ratio), knee);
    const float reductionGain = decibelsToGain(-gr);
    const float makeupGain = gainFor(0, makeup);
    return { l * reductionGain * makeupGain, r * reductionGain * makeupGain, mix * 0.01f, gr };
}
} // namespace duzazederu
