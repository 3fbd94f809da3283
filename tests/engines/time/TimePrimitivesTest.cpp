#include "engines/time/TimePrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
using namespace duzazederu::timeprimitives;
using duzazederu::StereoPair;

constexpr double pi = 3.14159265358979323846;

TEST(TimePrimitives, WidthScalesOnlyTheSideSignal)
{
    const float left = 0.7f;
    const float right = -0.2f;
    const float mid = (left + right) * 0.5f;
    const float side = (left - right) * 0.5f;
    for (const float width : { 0.0f, 0.5f, 1.0f, 2.0f })
    {
        const StereoPair out = widen(left, right, width);
        EXPECT_FLOAT_EQ((out.left + out.right) * 0.5f, mid) << "width " << width;
        EXPECT_NEAR((out.left - out.right) * 0.5f, side * width, 1.0e-6f) << "width " << width;
    }
    const StereoPair unchanged = widen(left, right, 1.0f);
    EXPECT_FLOAT_EQ(unchanged.left, left);
    EXPECT_FLOAT_EQ(unchanged.right, right);
    const StereoPair mono = widen(left, right, 0.0f);
    EXPECT_EQ(mono.left, mono.right);
}

TEST(TimePrimitives, DecayGainFallsSixtyDecibelsOverTheDecayTime)
{
    const double rate = 48000.0;
    for (const double decaySeconds : { 0.15, 1.0, 2.5, 12.0 })
    {
        const double path = 0.05 * rate;
        const double g = decayGain(path, decaySeconds, rate);
        const double trips = decaySeconds * rate / path;
        EXPECT_NEAR(20.0 * std::log10(std::pow(g, trips)), -60.0, 1.0e-9) << decaySeconds << " s";
    }
    EXPECT_EQ(decayGain(1.0, 1.0e6, rate), 0.9995) << "a recirculation never reaches unity";
}

TEST(TimePrimitives, PhaseAdvanceWrapsOncePerCycle)
{
    const double rate = 48000.0;
    double phase = 0.0;
    int wraps = 0;
    for (int n = 0; n < 48000; ++n)
    {
        const double before = phase;
        advancePhase(phase, 5.0 / rate);
        ASSERT_GE(phase, 0.0);
        ASSERT_LT(phase, 1.0);
        if (phase < before)
            ++wraps;
    }
    EXPECT_EQ(wraps, 5);
}

// Frame n of an LFO at f Hz reads sin and cos of 2 pi frac(n f / sr), and a lead of o cycles reads
// sin(2 pi (n f / sr + o)), whatever the rate.
TEST(TimePrimitives, LfoReadsItsPhaseAdvancedOncePerFrame)
{
    struct Case
    {
        double hertz;
        double rate;
        double lead;
    };
    const Case cases[] = { { 0.19, 48000.0, 0.137 }, { 0.37, 44100.0, 0.11 }, { 7.0, 8000.0, 0.25 } };
    for (const Case& c : cases)
    {
        Lfo lfo;
        lfo.reset(c.hertz / c.rate);
        const LfoLead lead = lfoLead(c.lead);
        double phase = 0.0;
        for (int n = 1; n <= 100000; ++n)
        {
            phase += c.hertz / c.rate;
            phase -= std::floor(phase);
            const LfoValues values = lfo.advance();
            ASSERT_NEAR(values.sine, std::sin(2.0 * pi * phase), 1.0e-12) << c.hertz << " Hz, frame " << n;
            ASSERT_NEAR(values.cosine, std::cos(2.0 * pi * phase), 1.0e-12) << c.hertz << " Hz, frame " << n;
            ASSERT_NEAR(lead.apply(values), std::sin(2.0 * pi * (phase + c.lead)), 1.0e-12) << c.hertz << " Hz";
        }
    }
}

TEST(TimePrimitives, NoiseIsAReproducibleUniformSequenceInMinusOneToOne)
{
    std::uint32_t first = 1;
    std::uint32_t second = 1;
    double sum = 0.0;
    double squares = 0.0;
    const int count = 200000;
    for (int n = 0; n < count; ++n)
    {
        const float x = nextNoise(first);
        ASSERT_EQ(x, nextNoise(second));
        ASSERT_GE(x, -1.0f);
        ASSERT_LT(x, 1.0f);
        sum += x;
        squares += static_cast<double>(x) * x;
    }
    EXPECT_NEAR(sum / count, 0.0, 0.01);
    EXPECT_NEAR(squares / count, 1.0 / 3.0, 0.01) << "uniform on [-1, 1) has variance 1/3";
}
} // namespace
