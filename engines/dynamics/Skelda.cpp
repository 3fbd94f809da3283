#include "DynamicsEngine.h"

#include "GainComputer.h"

#include <algorithm>
#include <array>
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

void DynamicsEngine::skelda(const float* p, dynamics::Span span) noexcept
{
    using namespace dynamics;
    const float cLow = crossoverFor(0, p[0]);
    const float cHigh = crossoverFor(1, p[1]);
    const float slope = ratioSlope(p[5]);
    const GainCurve curves[3] = { { p[2], slope, kneeWidth }, { p[3], slope, kneeWidth }, { p[4], slope, kneeWidth } };
    const float makeupGain = gainFor(0, p[6]);
    const float mix = p[7] * 0.01f;
    const float attacks[3] = { coefficientFor(0, lowTimes.attackMs), coefficientFor(2, upperTimes.attackMs),
                               coefficientFor(2, upperTimes.attackMs) };
    const float releases[3] = { coefficientFor(1, lowTimes.releaseMs), coefficientFor(3, upperTimes.releaseMs),
                                coefficientFor(3, upperTimes.releaseMs) };

    // envelopes 0 to 2: the band level followers, low to high.
    std::array<float, 3> levels { envelopes[0], envelopes[1], envelopes[2] };
    std::array<float, 4> memories = crossoverMemories;
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        std::array<Chunk, 3> bandL, bandR, bandLevel;
        for (std::size_t i = 0; i < n; ++i)
        {
            const ThreeBands left = splitThreeBands(dry.left[i], memories[0], memories[1], cLow, cHigh);
            const ThreeBands right = splitThreeBands(dry.right[i], memories[2], memories[3], cLow, cHigh);
            bandL[0][i] = left.low;
            bandL[1][i] = left.mid;
            bandL[2][i] = left.high;
            bandR[0][i] = right.low;
            bandR[1][i] = right.mid;
            bandR[2][i] = right.high;
            for (std::size_t k = 0; k < 3; ++k)
            {
                const float bandPeak = stereoPeak(bandL[k][i], bandR[k][i]);
                followFlushed(levels[k], bandPeak, attackOrRelease(bandPeak, levels[k], attacks[k], releases[k]));
                bandLevel[k][i] = levels[k];
            }
        }

        Chunk sumL {}, sumR {};
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t i = 0; i < n; ++i)
            {
                const float bandGain = decibelsToGain(-curves[k].reductionAt(bandLevel[k][i]));
                sumL[i] += bandL[k][i] * bandGain;
                sumR[i] += bandR[k][i] * bandGain;
            }
        for (std::size_t i = 0; i < n; ++i)
        {
            chunk.left[i] = mixed(dry.left[i], sumL[i] * makeupGain, mix);
            chunk.right[i] = mixed(dry.right[i], sumR[i] * makeupGain, mix);
        }
    }
    std::copy(levels.begin(), levels.end(), envelopes.begin());
    crossoverMemories = memories;
    setReduction(std::max({ curves[0].reductionAt(levels[0]), curves[1].reductionAt(levels[1]),
                            curves[2].reductionAt(levels[2]), 0.0f }));
}
} // namespace duzazederu
