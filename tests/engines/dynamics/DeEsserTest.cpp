// Pestrel (catalog id 8): the band-pass sidechain, the 8:1 curve limited by the range, attenuation of the band
// alone, listen and the release time.
#include "DynamicsTestSupport.h"

#include "engines/common/Biquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using namespace dynamicstest;

constexpr std::int32_t pestrelId = 8;
const std::size_t second = static_cast<std::size_t>(rate);
// A quarter of the rate: every other sample is a crest, so the band's peak follower sits on the amplitude.
constexpr double sibilantHz = 12000.0;

Values sibilance(Changes changes)
{
    return changed(pestrelId,
                   settings(pestrelId, { { "frequency", static_cast<float>(sibilantHz) },
                                         { "width", 1.0f },
                                         { "threshold", -30.0f },
                                         { "range", 24.0f },
                                         { "release", 300.0f } }),
                   changes);
}

// 8:1 with a 6 dB knee, at most the range.
double expectedReduction(double levelDb, double threshold, double range)
{
    return std::min(kneeDb(levelDb - threshold, 8.0, 6.0), range);
}

TEST(Pestrel, StaticCurveAtTheBandCentre)
{
    // At the centre the band is the whole signal, so the output is the input reduced by GR.
    for (const float range : { 24.0f, 9.0f })
        for (const double levelDb : { -45.0, -34.0, -30.0, -27.0, -20.0, -12.0, 0.0 })
        {
            SCOPED_TRACE("range " + std::to_string(range) + ", level " + std::to_string(levelDb));
            DynamicsEngine engine(pestrelId);
            engine.prepare(rate, 512);
            const Signal tone = sine(gainOf(levelDb), sibilantHz, second);
            const Rendered out = render(engine, tone, sibilance({ { "range", range } }));
            const double expected = expectedReduction(levelDb, -30.0, range);
            EXPECT_NEAR(out.reduction.back(), expected, 0.03);
            EXPECT_NEAR(decibelsOf(peakOf(out.left, second - 480, second)), levelDb - expected, 0.03);
        }
}

TEST(Pestrel, OnlyTheBandIsAttenuated)
{
    // A loud sibilant over a quieter 200 Hz tone: the sibilant loses its reduction, the tone keeps its level.
    DynamicsEngine engine(pestrelId);
    engine.prepare(rate, 512);
    Signal signal = sine(gainOf(-6.0), sibilantHz, second);
    const Signal low = sine(gainOf(-20.0), 200.0, second);
    for (std::size_t n = 0; n < signal.size(); ++n)
        signal[n] += low[n];
    const Rendered out = render(engine, signal, sibilance({}));
    const std::size_t first = second / 2;
    const double reduction = expectedReduction(-6.0, -30.0, 24.0);
    EXPECT_NEAR(decibelsOf(toneAmplitude(out.left, first, second, sibilantHz)), -6.0 - reduction, 0.1);
    EXPECT_NEAR(decibelsOf(toneAmplitude(out.left, first, second, 200.0)), -20.0, 0.05);
}

TEST(Pestrel, RangeZeroLeavesTheSignalUntouched)
{
    DynamicsEngine engine(pestrelId);
    engine.prepare(rate, 512);
    const Signal signal = sine(1.0, sibilantHz, 4800) + sine(0.5, 6500.0, 4800);
    const Rendered out = render(engine, signal, sibilance({ { "range", 0.0f }, { "threshold", -60.0f } }));
    for (std::size_t n = 0; n < signal.size(); ++n)
        ASSERT_EQ(out.left[n], signal[n]) << "frame " << n;
    EXPECT_EQ(engine.gainReduction(), 0.0f);
}

TEST(Pestrel, ListenPlaysTheUnattenuatedBand)
{
    const float frequency = 6500.0f;
    const float width = 2.0f;
    DynamicsEngine engine(pestrelId);
    engine.prepare(rate, 512);
    const Signal signal = sine(0.8, 6500.0, 4800) + sine(0.8, 300.0, 4800) + sine(0.3, 9000.0, 4800);
    const Rendered out =
        render(engine, signal, sibilance({ { "frequency", frequency }, { "width", width }, { "listen", 1.0f } }));

    duzazederu::BiquadSlot band;
    band.design(duzazederu::BiquadKind::bandPass, frequency, width, 0.0, rate);
    for (std::size_t n = 0; n < signal.size(); ++n)
        ASSERT_NEAR(out.left[n], band.process(signal[n]), 1e-6f) << "frame " << n;
    EXPECT_GT(engine.gainReduction(), 10.0f) << "the meter still shows the reduction";
}

TEST(Pestrel, ReleaseFromALevelStep)
{
    for (const float releaseMs : { 10.0f, 70.0f, 300.0f })
    {
        SCOPED_TRACE("release " + std::to_string(releaseMs));
        DynamicsEngine engine(pestrelId);
        engine.prepare(rate, 512);
        // 27 dB over the threshold: 23.6 dB of reduction, under the range, and one time constant (8.7 dB of
        // level) later still clear of the knee.
        const Rendered out =
            render(engine, sine(gainOf(-9.0), sibilantHz, second / 2) + constant(0.0, second),
                   sibilance({ { "release", releaseMs }, { "range", 24.0f }, { "threshold", -36.0f } }));
        const std::vector<double> levels = levelsFromReduction(out.reduction, 0.875, -36.0);
        ASSERT_LT(out.reduction[second / 2 - 1], 24.0f) << "above the range the level cannot be read back";
        expectTimeMs(measuredTimeMs(levels, second / 2, 0.0), releaseMs, 0.02);
    }
}
} // namespace
