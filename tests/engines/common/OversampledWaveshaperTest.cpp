// The four-times oversampled waveshaper with a straight-line curve: a linear-phase delay of its stated latency,
// flat through the top octave, the two channels apart; and a harmonic above Nyquist filtered before it folds.
#include "engines/common/OversampledWaveshaper.h"
#include "tests/engines/common/OversamplerResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace
{
using duzazederu::OversampledWaveshaper;
using duzazederu::StereoPair;
using oversamplertest::oversamplerImpulseResponse;
using oversamplertest::oversamplerResponse;

constexpr double pi = 3.14159265358979323846;

double decibels(double gain)
{
    return 20.0 * std::log10(gain);
}

// Symmetric about the latency, so every frequency is delayed by exactly that many frames, and nothing comes out
// before the impulse goes in or after twice the latency.
TEST(OversampledWaveshaper, AStraightLineIsALinearPhaseDelayOfTheStatedLatency)
{
    const std::vector<double> h = oversamplerImpulseResponse();
    const auto centre = static_cast<std::size_t>(OversampledWaveshaper::latency);
    double largest = 0.0;
    for (const double tap : h)
        largest = std::max(largest, std::fabs(tap));
    EXPECT_EQ(std::fabs(h[centre]), largest) << "the peak lands at the latency";
    for (std::size_t k = 1; k <= centre; ++k)
        EXPECT_NEAR(h[centre + k], h[centre - k], 1.0e-7) << "frames " << k << " either side";
    for (std::size_t n = 2 * centre + 1; n < h.size(); ++n)
        EXPECT_EQ(h[n], 0.0) << "frame " << n;
}

// The design is a fraction of the rate, so 18 kHz at 44.1 kHz is the hardest case; 20 kHz lies 91 % of the
// way to Nyquist there.
TEST(OversampledWaveshaper, AStraightLineIsFlatThroughTheTopOctaveAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (double frequency = 20.0; frequency <= 20000.0; frequency += 20.0)
        {
            const double level = decibels(std::abs(oversamplerResponse(2.0 * pi * frequency / rate)));
            EXPECT_LT(level, 0.2) << frequency << " Hz at " << rate;
            if (frequency <= 18000.0)
                ASSERT_GT(level, -0.5) << frequency << " Hz at " << rate;
        }
    EXPECT_GT(decibels(std::abs(oversamplerResponse(2.0 * pi * 20000.0 / 48000.0))), -0.5);
}

TEST(OversampledWaveshaper, KeepsTheChannelsApart)
{
    OversampledWaveshaper shaper;
    OversampledWaveshaper leftAlone;
    const auto identity = [](float u) { return u; };
    for (int n = 0; n < 2000; ++n)
    {
        const auto x = static_cast<float>(std::sin(0.3 * n));
        const StereoPair y = shaper.process({ x, -x }, identity);
        ASSERT_EQ(y.right, -y.left) << "frame " << n;
        ASSERT_EQ(y.left, leftAlone.process({ x, 0.0f }, identity).left) << "frame " << n;
    }
}

// u^3 turns a sine of amplitude 1 at 10 kHz into 3/4 of it plus 1/4 at 30 kHz, above Nyquist at 44.1 and
// 48 kHz: sampled at the base rate, that harmonic would fold to 14.1 and 18 kHz at a quarter of the level. The
// base-rate half-band's stopband keeps it 45 dB down.
TEST(OversampledWaveshaper, AHarmonicAboveNyquistIsFilteredBeforeItCanFoldBack)
{
    const auto cube = [](float u) { return u * u * u; };
    for (const double rate : { 44100.0, 48000.0 })
    {
        OversampledWaveshaper shaper;
        const double omega = 2.0 * pi * 10000.0 / rate;
        const double folded = 2.0 * pi * (rate - 30000.0) / rate;
        const auto settle = static_cast<int>(rate / 10.0);
        const auto window = static_cast<int>(rate);
        std::complex<double> fundamental;
        std::complex<double> alias;
        for (int n = 0; n < settle + window; ++n)
        {
            const auto x = static_cast<float>(std::sin(omega * n));
            const auto y = static_cast<double>(shaper.process({ x, x }, cube).left);
            if (n >= settle)
            {
                fundamental += y * std::polar(1.0, -omega * n);
                alias += y * std::polar(1.0, -folded * n);
            }
        }
        EXPECT_NEAR(2.0 * std::abs(fundamental) / window, 0.75, 0.75 * 0.06) << rate;
        EXPECT_LT(decibels(2.0 * std::abs(alias) / window / 0.25), -45.0) << rate;
    }
}
} // namespace
