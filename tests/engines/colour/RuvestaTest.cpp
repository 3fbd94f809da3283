#include "PitchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
using namespace colourtest;

// Ruvesta's output once the correction has settled: a first detection after 128 decimated samples, the
// latency, then five time constants.
TEST(Ruvesta, PullsASteadyToneOntoTheNoteOfItsKeyAndScale)
{
    struct Case
    {
        double rate;
        float key;
        float scale;
        float retune;
        double expected;
    };
    // At 45 kHz 450 Hz is exactly 20 decimated samples long; at 48 kHz it is heard at 18, as 8000 / 18 Hz.
    const double heardAt48k = 8000.0 / 18.0;
    const Case cases[] = {
        { 45000.0, 9.0f, 0.0f, 40.0f, 440.0 },
        { 45000.0, 0.0f, 1.0f, 40.0f, 440.0 },
        { 45000.0, 9.0f, 2.0f, 1.0f, 440.0 },
        { 48000.0, 9.0f, 0.0f, 40.0f, 450.0 * 440.0 / heardAt48k },
        { 48000.0, 2.0f, 1.0f, 40.0f, 450.0 * 440.0 / heardAt48k },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << c.key << ", scale " << c.scale << ", retune " << c.retune
                                        << " ms at " << c.rate);
        Values values(50);
        values.set("key", c.key).set("scale", c.scale).set("retune", c.retune).set("amount", 1.0f);
        const auto settled = static_cast<std::size_t>(c.rate * (0.03 + 5.0 * c.retune * 0.001)) + 768;
        const Stereo out = renderProduct(50, sine(settled + measuredFrames, 450.0, 0.5, c.rate), values, c.rate);
        EXPECT_NEAR(measuredFrequency(out.left, settled, measuredFrames, c.rate), c.expected, 0.3);
        EXPECT_NEAR(measuredFrequency(out.right, settled, measuredFrames, c.rate), c.expected, 0.3);
    }
}

// After one time constant the correction is only two thirds of the way: a slow retune is still gliding where
// a quick one has arrived.
TEST(Ruvesta, GlidesOverTheRetuneTime)
{
    const double rate = 45000.0;
    const auto start = static_cast<std::size_t>(rate * 0.03) + 640;
    std::vector<double> found;
    for (const float retune : { 5.0f, 400.0f })
    {
        Values values(50);
        values.set("key", 9.0f).set("scale", 0.0f).set("retune", retune);
        const Stereo out = renderProduct(50, sine(start + 4096, 450.0, 0.5, rate), values, rate);
        found.push_back(measuredFrequency(out.left, start, 4096, rate));
    }
    EXPECT_NEAR(found[0], 440.0, 1.5);
    EXPECT_GT(found[1], 448.0);
}

TEST(Ruvesta, WithoutAmountPlaysTheInputAtTheLatencyBitForBit)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        Stereo input = sine(20000, 450.0, 0.5, rate);
        const Stereo hiss = noise(20000, 0.1f);
        for (std::size_t n = 0; n < input.left.size(); ++n)
        {
            input.left[n] += hiss.left[n];
            input.right[n] += hiss.right[n];
        }
        const Stereo out = renderProduct(50, input, Values(50).set("amount", 0.0f).set("scale", 0.0f), rate);
        const auto latency = static_cast<std::size_t>(0.03 * rate);
        for (std::size_t n = 0; n < out.left.size(); ++n)
        {
            ASSERT_EQ(out.left[n], n >= latency ? input.left[n - latency] : 0.0f) << "frame " << n << " at " << rate;
            ASSERT_EQ(out.right[n], n >= latency ? input.right[n - latency] : 0.0f) << "frame " << n << " at " << rate;
        }
    }
}
} // namespace
