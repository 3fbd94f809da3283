#include "Skelda.h"

#include "Ballistics.h"
#include "Chunks.h"
#include "GainComputer.h"

#include <algorithm>
#include <array>

namespace duzazederu::dynamics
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

void Skelda::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    levels.fill(0.0f);
    splitMemories.fill(0.0f);
    meter = {};
}

void Skelda::process(const float* p, Span span) noexcept
{
    const float cLow = lowCrossovers.at(p[low_x], rate);
    const float cHigh = highCrossovers.at(p[high_x], rate);
    const float slope = ratioSlope(p[ratio]);
    const GainCurve curves[3] = { { p[low_threshold], slope, kneeWidth },
                                  { p[mid_threshold], slope, kneeWidth },
                                  { p[high_threshold], slope, kneeWidth } };
    const float makeupGain = makeupGains.at(p[makeup]);
    const float mixAmount = p[mix] * 0.01f;
    const float upperAttack = upperAttackCoefficients.at(upperTimes.attackMs, rate);
    const float upperRelease = upperReleaseCoefficients.at(upperTimes.releaseMs, rate);
    const float attacks[3] = { lowAttackCoefficients.at(lowTimes.attackMs, rate), upperAttack, upperAttack };
    const float releases[3] = { lowReleaseCoefficients.at(lowTimes.releaseMs, rate), upperRelease, upperRelease };

    std::array<float, 3> bandLevels = levels;
    std::array<float, 4> memories = splitMemories;
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        std::array<Chunk, 3> bandL, bandR, levelOfBand;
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
                float& level = bandLevels[k];
                const float bandPeak = stereoPeak(bandL[k][i], bandR[k][i]);
                followFlushed(level, bandPeak, attackOrRelease(bandPeak, level, attacks[k], releases[k]));
                levelOfBand[k][i] = level;
            }
        }

        Chunk sumL {}, sumR {};
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t i = 0; i < n; ++i)
            {
                const float bandGain = decibelsToGain(-curves[k].reductionAt(levelOfBand[k][i]));
                sumL[i] += bandL[k][i] * bandGain;
                sumR[i] += bandR[k][i] * bandGain;
            }
        for (std::size_t i = 0; i < n; ++i)
        {
            chunk.left[i] = mixed(dry.left[i], sumL[i] * makeupGain, mixAmount);
            chunk.right[i] = mixed(dry.right[i], sumR[i] * makeupGain, mixAmount);
        }
    }
    levels = bandLevels;
    splitMemories = memories;
    meter.reduction = std::max({ curves[0].reductionAt(bandLevels[0]), curves[1].reductionAt(bandLevels[1]),
                                 curves[2].reductionAt(bandLevels[2]), 0.0f });
}
} // namespace duzazederu::dynamics
