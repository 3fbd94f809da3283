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

// Steady-state gain of a filter for a sine at a whole number of hertz: after a second to settle, the output's
// projection on the sine and cosine over two seconds.
template <typename Filter>
double sineGain(Filter filter, double frequency, double rate)
{
    const double omega = 2.0 * pi * frequency / rate;
    const auto settle = static_cast<int>(rate);
    const auto window = static_cast<int>(2.0 * rate);
    std::complex<double> projection;
    for (int n = 0; n < settle + window; ++n)
    {
        const float y = filter(static_cast<float>(std::sin(omega * n)));
        if (n >= settle)
            projection += static_cast<double>(y) * std::polar(1.0, -omega * n);
    }
    return 2.0 * std::abs(projection) / window;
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

// H(z) = (1 - z^-1) / (1 - p z^-1), p = exp(-2 pi 5 Hz / sr): a zero at DC and a pole just inside it.
TEST(ColourPrimitives, DcBlockerRemovesAnOffsetAndPassesTheBassAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        const double pole = std::exp(-2.0 * pi * 5.0 / rate);
        colourprimitives::DcBlocker step;
        step.prepare(rate);
        float previous = step.process(1.0f);
        EXPECT_EQ(previous, 1.0f);
        for (int n = 1; n < 50; ++n)
        {
            const float y = step.process(1.0f);
            EXPECT_NEAR(y, pole * previous, 1.0e-6f) << n;
            previous = y;
        }
        // A second and a half of the 5 Hz pole's decay takes an offset of 1 below 1e-20.
        for (int n = 0; n < static_cast<int>(2.0 * rate); ++n)
            previous = step.process(1.0f);
        EXPECT_EQ(previous, 0.0f) << "a constant input settles to an exact zero";

        // Sines riding on an offset of 0.5: 5 Hz at the corner, 30 Hz all but untouched, 1 kHz and 15 kHz at unity.
        for (const double frequency : { 5.0, 30.0, 1000.0, 15000.0 })
        {
            colourprimitives::DcBlocker blocker;
            blocker.prepare(rate);
            const double gain = sineGain([&](float x) { return blocker.process(x + 0.5f); }, frequency, rate);
            const double level = 20.0 * std::log10(gain);
            if (frequency == 5.0)
                EXPECT_NEAR(level, -3.0, 0.05) << "corner";
            else if (frequency == 30.0)
                EXPECT_NEAR(level, -0.12, 0.02) << "30 Hz";
            else
                EXPECT_NEAR(level, 0.0, 0.01) << frequency << " Hz";
        }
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
