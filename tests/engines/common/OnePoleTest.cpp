// The one-pole low-pass y <- y + (x - y) a: its response to sines, its corner and its flushed decay.
#include "engines/common/OnePole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
using duzazederu::flushThreshold1e20;
using duzazederu::flushThreshold1e25;
using duzazederu::onePole;
using duzazederu::onePoleCoefficient;

constexpr double pi = 3.14159265358979323846;

TEST(OnePole, CoefficientIsOneMinusTheDecayOfOneSampleAtTheCorner)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const double corner : { 5.0, 500.0, 2000.0, 15000.0 })
            EXPECT_FLOAT_EQ(onePoleCoefficient(corner, rate),
                            static_cast<float>(1.0 - std::exp(-2.0 * pi * corner / rate)))
                << corner << " Hz at " << rate << " Hz";
}

// Steady-state gain on a sine against |a / (1 - (1 - a) z^-1)| on the unit circle, at either flush threshold.
TEST(OnePole, MagnitudeMatchesTheOnePoleResponse)
{
    const double rate = 48000.0;
    const float a = onePoleCoefficient(2000.0, rate);
    for (const float threshold : { flushThreshold1e25, flushThreshold1e20 })
        for (const double frequency : { 20.0, 100.0, 1000.0, 2000.0, 8000.0, 9600.0 })
        {
            const double w = 2.0 * pi * frequency / rate;
            const double expected = std::abs(static_cast<double>(a) / (1.0 - (1.0 - a) * std::polar(1.0, -w)));

            // Settle, then take the amplitude from a correlation over whole cycles (12000 samples).
            float state = 0.0f;
            std::complex<double> correlation;
            for (int n = 0; n < 24000; ++n)
            {
                const float y = onePole(state, static_cast<float>(std::sin(w * n)), a, threshold);
                if (n >= 12000)
                    correlation += static_cast<double>(y) * std::polar(1.0, -w * n);
            }
            EXPECT_NEAR(2.0 * std::abs(correlation) / 12000.0, expected, 1.0e-4 * expected)
                << frequency << " Hz, threshold " << threshold;
        }
}

TEST(OnePole, CornerIsHeldBelowFortyFivePercentOfTheRate)
{
    EXPECT_EQ(onePoleCoefficient(30000.0, 48000.0), onePoleCoefficient(21600.0, 48000.0));
    EXPECT_LT(onePoleCoefficient(18000.0, 48000.0), onePoleCoefficient(21600.0, 48000.0));
    // The decay from a unit state falls by 1/e every sr / (2 pi fc) samples.
    const double rate = 44100.0;
    const double corner = 500.0;
    const float a = onePoleCoefficient(corner, rate);
    float state = 1.0f;
    const int n = static_cast<int>(rate / (2.0 * pi * corner) * 3.0);
    for (int i = 0; i < n; ++i)
        onePole(state, 0.0f, a, flushThreshold1e25);
    EXPECT_NEAR(state, std::exp(-2.0 * pi * corner * n / rate), 1.0e-4);
}

// A decay from a loud state never lingers below the threshold and ends in an exact zero; a value just
// below the threshold is flushed and one at or above it is kept, whatever its sign.
TEST(OnePole, StateBelowTheFlushThresholdBecomesExactZero)
{
    struct Case
    {
        float threshold;
        double exact;
    };
    for (const Case c : { Case { flushThreshold1e25, 1.0e-25 }, Case { flushThreshold1e20, 1.0e-20 } })
    {
        const float a = onePoleCoefficient(100.0, 48000.0);
        float state = 1.0f;
        int steps = 0;
        while (state != 0.0f && steps < 1000000)
        {
            onePole(state, 0.0f, a, c.threshold);
            ASSERT_TRUE(state == 0.0f || std::fabs(state) >= c.exact) << "a tiny state must not linger";
            ++steps;
        }
        EXPECT_EQ(state, 0.0f) << "threshold " << c.exact;
        const auto justBelow = static_cast<float>(0.5 * c.exact);
        const auto atOrAbove = static_cast<float>(-2.0 * c.exact);
        EXPECT_EQ(onePole(state, justBelow, 1.0f, c.threshold), 0.0f) << "threshold " << c.exact;
        EXPECT_EQ(onePole(state, atOrAbove, 1.0f, c.threshold), atOrAbove) << "threshold " << c.exact;
    }
}
} // namespace
