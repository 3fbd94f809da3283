// Skelda (catalog id 10): the complementary split, one compressor per band with its own threshold and times,
// the shared ratio and make-up, and the meter showing the deepest band.
#include "DynamicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

namespace
{
using namespace dynamicstest;

constexpr std::int32_t skeldaId = 10;
const std::size_t second = static_cast<std::size_t>(rate);

enum Band
{
    low,
    mid,
    high
};

// The split's response at f from its one-pole corners: low = c / (1 - (1 - c) z^-1) at the low corner, the
// rest minus the same low-pass at the high corner is the high band.
double bandGain(Band band, double frequency, double lowCorner = 180.0, double highCorner = 3500.0)
{
    const std::complex<double> zInverse = std::polar(1.0, -2.0 * pi * frequency / rate);
    auto onePole = [&](double corner) {
        const double c = static_cast<float>(1.0 - std::exp(-2.0 * pi * corner / rate));
        return c / (1.0 - (1.0 - c) * zInverse);
    };
    const std::complex<double> lowBand = onePole(lowCorner);
    const std::complex<double> rest = 1.0 - lowBand;
    const std::complex<double> midBand = rest * onePole(highCorner);
    const std::complex<double> bands[] = { lowBand, midBand, rest - midBand };
    return std::abs(bands[band]);
}

// One band at a threshold, the other two at 0 dB where these signals never reach their knees.
Values oneBand(Band band, float threshold, float ratio, float makeup = 0.0f)
{
    const char* thresholds[] = { "low_threshold", "mid_threshold", "high_threshold" };
    const Values values = settings(skeldaId, { { "low_threshold", 0.0f },
                                               { "mid_threshold", 0.0f },
                                               { "high_threshold", 0.0f },
                                               { "ratio", ratio },
                                               { "makeup", makeup } });
    return changed(skeldaId, values, { { thresholds[band], threshold } });
}

TEST(Skelda, RatioOneGivesTheInputBackWithTheMakeUp)
{
    const Signal signal = noise(24000, 10, 1.0f);
    for (const float makeup : { 0.0f, 6.0f })
    {
        DynamicsEngine engine(skeldaId);
        engine.prepare(rate, 512);
        const Values values = settings(skeldaId, { { "ratio", 1.0f },
                                                   { "makeup", makeup },
                                                   { "low_threshold", -48.0f },
                                                   { "mid_threshold", -48.0f },
                                                   { "high_threshold", -48.0f } });
        const Rendered out = render(engine, signal, values);
        const double gain = gainOf(makeup);
        for (std::size_t n = 0; n < signal.size(); ++n)
            ASSERT_NEAR(out.left[n], signal[n] * gain, 1e-6 * gain) << "frame " << n;
        EXPECT_EQ(*std::max_element(out.reduction.begin(), out.reduction.end()), 0.0f);
    }
}

TEST(Skelda, EachBandFollowsItsOwnStaticCurve)
{
    // The low band alone carries a constant level; a tone at half the rate splits into the high band (77 %)
    // and the mid band (22 %). Each band's level is the input level times the split's gain there.
    struct Probe
    {
        Band band;
        double frequency;
        Signal (*signal)(double amplitude);
    };
    const Probe probes[] = {
        { low, 0.0, [](double a) { return constant(a, 2 * second); } },
        { high, 0.5 * rate, [](double a) { return nyquistTone(a, second); } },
        { mid, 0.5 * rate, [](double a) { return nyquistTone(a, second); } },
    };
    for (const Probe& p : probes)
        for (const double levelDb : { -48.0, -36.0, -30.0, -24.0, -12.0 })
        {
            SCOPED_TRACE("band " + std::to_string(p.band) + ", level " + std::to_string(levelDb));
            DynamicsEngine engine(skeldaId);
            engine.prepare(rate, 512);
            const Rendered out = render(engine, p.signal(gainOf(levelDb)), oneBand(p.band, -30.0f, 4.0f));
            const double bandLevel = levelDb + decibelsOf(bandGain(p.band, p.frequency));
            EXPECT_NEAR(out.reduction.back(), kneeDb(bandLevel + 30.0, 4.0, 6.0), 0.01);
        }
}

TEST(Skelda, TheLowBandCarriesTheMakeUpAndReduction)
{
    DynamicsEngine engine(skeldaId);
    engine.prepare(rate, 512);
    const Rendered out = render(engine, constant(gainOf(-12.0), 2 * second), oneBand(low, -30.0f, 3.0f, 4.0f));
    const double reduction = kneeDb(18.0, 3.0, 6.0);
    EXPECT_NEAR(out.reduction.back(), reduction, 0.01);
    EXPECT_NEAR(decibelsOf(out.left.back()), -12.0 - reduction + 4.0, 0.01);
}

TEST(Skelda, BandTimesFromLevelSteps)
{
    // Ratio 2 with the band's threshold far below: reduction = (band level + 48) / 2.
    struct Probe
    {
        Band band;
        double frequency;
        double attackMs;
        double releaseMs;
        double attackTolerance;
        Signal (*signal)(double amplitude, std::size_t frames);
    };
    const Probe probes[] = {
        // The low band itself rises through its 180 Hz one-pole (0.9 ms) before the 20 ms follower.
        { low, 0.0, 20.0, 200.0, 0.05, [](double a, std::size_t frames) { return constant(a, frames); } },
        { high, 0.5 * rate, 3.0, 80.0, 0.01, [](double a, std::size_t frames) { return nyquistTone(a, frames); } },
    };
    for (const Probe& p : probes)
    {
        SCOPED_TRACE("band " + std::to_string(p.band));
        DynamicsEngine engine(skeldaId);
        engine.prepare(rate, 512);
        const std::size_t up = second;
        const std::size_t down = 2 * second;
        const Rendered out = render(engine, p.signal(0.125, up) + p.signal(0.5, second) + p.signal(0.125, 2 * second),
                                    oneBand(p.band, -48.0f, 2.0f));
        const std::vector<double> levels = levelsFromReduction(out.reduction, 0.5, -48.0);
        const double gain = bandGain(p.band, p.frequency);
        expectTimeMs(measuredTimeMs(levels, up, 0.5 * gain), p.attackMs, p.attackTolerance);
        expectTimeMs(measuredTimeMs(levels, down, 0.125 * gain), p.releaseMs, 0.02);
    }
}

TEST(Skelda, TheMeterShowsTheDeepestBand)
{
    // Constant level in the low band only, two thresholds: the meter follows the band that reduces most.
    DynamicsEngine engine(skeldaId);
    engine.prepare(rate, 512);
    const Values values = settings(
        skeldaId,
        { { "low_threshold", -36.0f }, { "mid_threshold", -48.0f }, { "high_threshold", -48.0f }, { "ratio", 4.0f } });
    const Rendered out = render(engine, constant(gainOf(-12.0), 2 * second), values);
    EXPECT_NEAR(out.reduction.back(), kneeDb(24.0, 4.0, 6.0), 0.01);
}
} // namespace
