#include "DynamicsEngine.h"

#include "GainComputer.h"

#include <algorithm>
#include <cmath>

// Skelda, catalog id 10: a three-band compressor on a complementary one-pole split (the bands add back to
// the input), with a soft-knee (6 dB) compressor per band at its own threshold, a shared ratio and make-up.
namespace duzazederu
{
namespace
{
constexpr float kneeWidth = 6.0f;

struct BandTimes
{
    float attackMs;
    float releaseMs;
};
// Low band, then mid and high.
constexpr BandTimes lowTimes { 20.0f, 200.0f };
constexpr BandTimes upperTimes { 3.0f, 80.0f };
} // namespace

dynamics::DynamicsFrame DynamicsEngine::skelda(const float* p, float l, float r) noexcept
{
    using namespace dynamics;
    const float lowCrossover = p[0];
    const float highCrossover = p[1];
    const float thresholds[3] = { p[2], p[3], p[4] };
    const float ratio = p[5];
    const float makeup = p[6];
    const float mix = p[7];

    const float cLow = crossoverFor(0, lowCrossover);
    const float cHigh = crossoverFor(1, highCrossover);
    const ThreeBands left = splitThreeBands(l, crossoverMemories[0], crossoverMemories[1], cLow, cHigh);
    const ThreeBands right = splitThreeBands(r, crossoverMemories[2], crossoverMemories[3], cLow, cHigh);
    const StereoSample bands[3] = { { left.low, right.low }, { left.mid, right.mid }, { left.high, right.high } };

    const float lowAttack = coefficientFor(0, lowTimes.attackMs);
    const float lowRelease = coefficientFor(1, lowTimes.releaseMs);
    const float upperAttack = coefficientFor(2, upperTimes.attackMs);
    const float upperRelease = coefficientFor(3, upperTimes.releaseMs);
    const float slope = ratioSlope(ratio);

    // envelopes 0 to 2: the band level followers, low to high.
    float sumL = 0.0f;
    float sumR = 0.0f;
    float deepest = 0.0f;
    for (std::size_t k = 0; k < 3; ++k)
    {
        const StereoSample& band = bands[k];
        const float bandPeak = std::max(std::fabs(band.left), std::fabs(band.right));
        const float attack = k == 0 ? lowAttack : upperAttack;
        const float release = k == 0 ? lowRelease : upperRelease;
        followFlushed(envelopes[k], bandPeak, attackOrRelease(bandPeak, envelopes[k], attack, release));

        const float gr = kneeReduction(levelDb(envelopes[k]) - thresholds[k], slope, kneeWidth);
        const float bandGain = decibelsToGain(-gr);
        sumL += band.left * bandGain;
        sumR += band.right * bandGain;
        deepest = std::max(deepest, gr);
    }

    const float makeupGain = gainFor(0, makeup);
    return { sumL * makeupGain, sumR * makeupGain, mix * 0.01f, deepest };
}
} // namespace duzazederu
