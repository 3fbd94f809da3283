#include "engines/colour/ColourPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace
{
namespace colourprimitives = duzazederu::colourprimitives;

constexpr double pi = 3.14159265358979323846;

// Steady-state gain of a filter for a sine of k cycles per 40000 samples: after 30000 samples to settle,
// the output's projection on the sine and cosine over a whole number of cycles.
template <typename Filter>
double sineGain(Filter filter, int cyclesPer40000)
{
    const double f = cyclesPer40000 / 40000.0;
    std::complex<double> projection;
    for (int n = 0; n < 70000; ++n)
    {
        const float y = filter(static_cast<float>(std::sin(2.0 * pi * f * n)));
        if (n >= 30000)
            projection += static_cast<double>(y) * std::polar(1.0, -2.0 * pi * f * n);
    }
    return 2.0 * std::abs(projection) / 40000.0;
}

TEST(ColourPrimitives, CornersFromParametersAreRaisedTo5HzAndLimitedTo45PercentOfTheRate)
{
    const double rate = 48000.0;
    colourprimitives::ParameterCorner corner;
    EXPECT_EQ(corner.coefficient(0.0f, rate), duzazederu::onePoleCoefficient(5.0, rate));
    EXPECT_EQ(corner.coefficient(-300.0f, rate), duzazederu::onePoleCoefficient(5.0, rate));
    EXPECT_EQ(corner.coefficient(1000.0f, rate), duzazederu::onePoleCoefficient(1000.0, rate));
    EXPECT_EQ(corner.coefficient(30000.0f, rate), duzazederu::onePoleCoefficient(0.45 * rate, rate));
    EXPECT_EQ(corner.coefficient(30000.0f, 96000.0), duzazederu::onePoleCoefficient(30000.0, 96000.0));
}

TEST(ColourPrimitives, DecibelGainIsTenToTheDecibelsOverTwenty)
{
    colourprimitives::DecibelGain cached;
    for (const float dB : { -24.0f, -6.0f, 0.0f, 3.0f, 12.0f, 3.0f })
    {
        EXPECT_NEAR(colourprimitives::decibelGain(dB), std::pow(10.0, dB / 20.0), 1.0e-6 * std::pow(10.0, dB / 20.0));
        EXPECT_EQ(cached.get(dB), colourprimitives::decibelGain(dB));
    }
}

// H(z) = (1 - z^-1) / (1 - 0.995 z^-1): a zero at DC and a pole just inside it.
TEST(ColourPrimitives, DcBlockerRemovesAnOffsetAndPassesAudio)
{
    colourprimitives::DcBlocker step;
    float previous = step.process(1.0f);
    EXPECT_EQ(previous, 1.0f);
    for (int n = 1; n < 50; ++n)
    {
        const float y = step.process(1.0f);
        EXPECT_NEAR(y, 0.995f * previous, 1.0e-7f) << n;
        previous = y;
    }
    for (int n = 0; n < 20000; ++n)
        previous = step.process(1.0f);
    EXPECT_EQ(previous, 0.0f) << "a constant input settles to an exact zero";

    // 20 Hz, 1 kHz and 19.2 kHz at 48 kHz, each riding on an offset of 0.5.
    for (const int cycles : { 17, 834, 16001 })
    {
        colourprimitives::DcBlocker blocker;
        const double gain = sineGain([&](float x) { return blocker.process(x + 0.5f); }, cycles);
        const std::complex<double> z = std::polar(1.0, -2.0 * pi * cycles / 40000.0);
        const double expected = std::abs((1.0 - z) / (1.0 - 0.995 * z));
        EXPECT_NEAR(gain, expected, 1.0e-4) << cycles << " cycles";
    }
}

TEST(ColourPrimitives, NoiseIsTheXorshiftStateScaledToPlusMinusOne)
{
    colourprimitives::NoiseSource noise;
    EXPECT_EQ(noise.state(), 73919u);
    double sum = 0.0;
    double squares = 0.0;
    const int count = 200000;
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t s = noise.state();
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        const float n = noise.next();
        ASSERT_EQ(noise.state(), s);
        ASSERT_EQ(n, static_cast<float>(static_cast<double>(s) * std::ldexp(1.0, -31) - 1.0));
        ASSERT_GE(n, -1.0f);
        ASSERT_LE(n, 1.0f);
        sum += n;
        squares += static_cast<double>(n) * n;
    }
    EXPECT_NEAR(sum / count, 0.0, 0.01);
    EXPECT_NEAR(squares / count, 1.0 / 3.0, 0.01) << "uniform on [-1, 1]";
}
} // namespace
