#include "ColourTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace
{
using namespace colourtest;

constexpr std::int32_t zorvida = 30;
constexpr double rate = 48000.0;

// A ramp from -0.9 to 0.9 on the left and the reverse on the right.
Stereo ramp(std::size_t frames)
{
    Stereo s = silence(frames);
    for (std::size_t n = 0; n < frames; ++n)
    {
        const auto x = static_cast<float>(-0.9 + 1.8 * static_cast<double>(n) / static_cast<double>(frames));
        s.left[n] = x;
        s.right[n] = -x;
    }
    return s;
}

// The held samples behind the smoothing one-pole y <- y + (h - y) c: h = y[n-1] + (y[n] - y[n-1]) / c.
std::vector<double> heldSamples(const std::vector<float>& out, double filterHz)
{
    const double c = cornerCoefficient(filterHz, rate);
    std::vector<double> held(out.size());
    double previous = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        held[n] = previous + (out[n] - previous) / c;
        previous = out[n];
    }
    return held;
}

// Clock ticks seen in the held samples: frames where they move by more than the reconstruction error.
std::vector<std::size_t> ticks(const std::vector<double>& held)
{
    std::vector<std::size_t> at;
    for (std::size_t n = 1; n < held.size(); ++n)
        if (std::fabs(held[n] - held[n - 1]) > 1.0e-5)
            at.push_back(n);
    return at;
}

// With "rate" at 1 kHz each value is held for 48 frames, long enough for the 18 kHz smoothing to settle on
// it: 40 frames after a tick the output is the requantised sample, up to the output stage's rounding.
TEST(Zorvida, HeldValuesLieOnTheGridOfTheBitDepth)
{
    for (const float bits : { 3.0f, 4.4f, 8.0f, 12.0f, 16.0f })
    {
        SCOPED_TRACE(testing::Message() << "bits " << bits);
        const Values values =
            Values(zorvida).set("bits", bits).set("rate", 1000.0f).set("jitter", 0.0f).set("filter", 18000.0f);
        const Stereo out = renderProduct(zorvida, ramp(96000), values);
        const double step = std::ldexp(1.0, -(static_cast<int>(std::lround(bits)) - 1));
        bool oddMultipleSeen = false;
        std::set<float> levels;
        for (std::size_t n = 88; n < out.left.size(); n += 48)
            for (const float y : { out.left[n], out.right[n] })
            {
                const double multiple = y / step;
                ASSERT_NEAR(multiple, std::round(multiple), 0.01) << "plateau at frame " << n << ": " << y;
                oddMultipleSeen = oddMultipleSeen || std::fmod(std::fabs(std::round(multiple)), 2.0) == 1.0;
                levels.insert(y);
            }
        EXPECT_TRUE(oddMultipleSeen) << "the grid is no coarser than 2^-(bits - 1)";
        if (bits <= 4.4f)
        {
            EXPECT_EQ(levels.size(), 2 * static_cast<std::size_t>(std::lround(0.9 / step)) + 1)
                << "a ramp over +-0.9 meets every level of the grid once";
        }
    }
}

TEST(Zorvida, HoldsEachSampleForOnePeriodOfItsClock)
{
    for (const float clock : { 1000.0f, 7000.0f, 18000.0f, 31000.0f, 48000.0f, 96000.0f })
    {
        SCOPED_TRACE(testing::Message() << "rate " << clock);
        const Values values =
            Values(zorvida).set("bits", 16.0f).set("rate", clock).set("jitter", 0.0f).set("filter", 10000.0f);
        const std::size_t frames = 48000;
        const Stereo out = renderProduct(zorvida, ramp(frames), values);
        const std::vector<std::size_t> left = ticks(heldSamples(out.left, 10000.0));
        const double expected = std::min(static_cast<double>(clock), rate);
        EXPECT_NEAR(static_cast<double>(left.size()), expected, 1.0) << "ticks in one second";
        // Without jitter the phase steps by exactly min(sr, rate) / sr: ticks are floor(sr / rate) or one more apart.
        const double period = rate / expected;
        for (std::size_t k = 1; k < left.size(); ++k)
        {
            const auto gap = static_cast<double>(left[k] - left[k - 1]);
            ASSERT_TRUE(gap == std::floor(period) || gap == std::ceil(period)) << "gap " << gap << " at tick " << k;
        }
        EXPECT_EQ(ticks(heldSamples(out.right, 10000.0)), left) << "both channels are held together";
    }
}

TEST(Zorvida, JitterSpreadsTheClockPeriodsAroundTheSameRate)
{
    const std::size_t frames = 96000;
    const Values steady = Values(zorvida).set("bits", 16.0f).set("rate", 4000.0f).set("jitter", 0.0f);
    const Values jittery = Values(zorvida).set("bits", 16.0f).set("rate", 4000.0f).set("jitter", 0.8f);
    const std::vector<std::size_t> even =
        ticks(heldSamples(renderProduct(zorvida, ramp(frames), steady).left, 10000.0));
    const std::vector<std::size_t> spread =
        ticks(heldSamples(renderProduct(zorvida, ramp(frames), jittery).left, 10000.0));

    std::set<std::size_t> evenGaps;
    std::set<std::size_t> spreadGaps;
    for (std::size_t k = 1; k < even.size(); ++k)
        evenGaps.insert(even[k] - even[k - 1]);
    for (std::size_t k = 1; k < spread.size(); ++k)
        spreadGaps.insert(spread[k] - spread[k - 1]);
    EXPECT_EQ(evenGaps, std::set<std::size_t>({ 12 }));
    // A tick moves by up to 0.05 * 0.8 of a period, 0.48 frames at 4 kHz: gaps of 11 to 13 frames.
    EXPECT_EQ(spreadGaps, std::set<std::size_t>({ 11, 12, 13 }));
    const auto evenCount = static_cast<double>(even.size());
    EXPECT_NEAR(static_cast<double>(spread.size()), evenCount, 0.01 * evenCount);
}
} // namespace
