#include "ModulationSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
using namespace timetest;

constexpr double rate = 48000.0;
constexpr std::size_t latency = 576; // ceil(0.012 * 48000)

// With the sweep held at zero, the wet signal is the aligned dry signal itself: inverted and mixed half and
// half, the two cancel to silence, and at mix 0 the output is the input exactly the latency late.
TEST(Morvast, SweepHeldAtZeroCancelsTheAlignedDryAtInvertedPolarity)
{
    const Stereo input = noiseBurst(6000, 6000);
    const Settings base(42, { { "depth", 0.0f }, { "delay", 0.0f }, { "throughzero", 1.0f }, { "feedback", 0.0f } });

    Settings cancelling = base;
    cancelling.set("polarity", -1.0f).set("mix", 0.5f);
    expectIdentical(renderFresh(42, input, cancelling), silence(input.left.size()));

    Settings dryOnly = base;
    dryOnly.set("mix", 0.0f);
    const Stereo late = renderFresh(42, input, dryOnly);
    for (std::size_t n = 0; n < input.left.size(); ++n)
    {
        ASSERT_EQ(late.left[n], n < latency ? 0.0f : input.left[n - latency]) << "frame " << n;
        ASSERT_EQ(late.right[n], n < latency ? 0.0f : input.right[n - latency]) << "frame " << n;
    }
}

// The swept copy lands at the latency plus offset + depth sin ms (11 ms more with through-zero off): with
// it on the sweep passes ahead of the aligned dry signal, once per 1 / rate.
TEST(Morvast, SweepSwingsAboutTheAlignedDryOncePerCycleOfTheRate)
{
    struct Case
    {
        float hz;
        float offsetMs;
        float throughZero;
        double centreMs;
    };
    const Case cases[] = {
        { 0.5f, 0.0f, 1.0f, 0.0 }, { 2.0f, -2.0f, 1.0f, -2.0 }, { 10.0f, 0.0f, 1.0f, 0.0 }, { 2.0f, 1.0f, 0.0f, 12.0 }
    };
    const std::size_t spacing = 96;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, offset " << c.offsetMs << ", through zero " << c.throughZero);
        const auto frames = static_cast<std::size_t>(3.5 * rate / c.hz);
        const Stereo out = renderFresh(42, pulseTrain(frames, spacing, 0),
                                       Settings(42, { { "depth", 3.0f },
                                                      { "delay", c.offsetMs },
                                                      { "throughzero", c.throughZero },
                                                      { "rate", c.hz },
                                                      { "feedback", 0.0f },
                                                      { "mix", 1.0f } }));
        const std::vector<double> delays = pulseDelays(out.left, spacing);
        ASSERT_GT(delays.size(), 100u);
        const std::vector<float> curve(delays.begin(), delays.end());
        EXPECT_NEAR(crossingPeriod(curve, 0, curve.size()) * spacing, rate / c.hz, 0.002 * rate / c.hz);
        EXPECT_NEAR(*std::min_element(delays.begin(), delays.end()), latency + (c.centreMs - 3.0) * 48.0, 1.0);
        EXPECT_NEAR(*std::max_element(delays.begin(), delays.end()), latency + (c.centreMs + 3.0) * 48.0, 1.0);
    }
}
} // namespace
