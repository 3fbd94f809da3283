#include "ModulationSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
using namespace timetest;

constexpr double rate = 48000.0;

// One voice has pan 0 and reads the left line: both sides play the left input "delay" later, the right
// input not at all.
TEST(Lutheva, OneVoicePlaysTheLeftInputOnBothSides)
{
    for (const int channel : { 0, 1 })
    {
        const Stereo out =
            renderFresh(41, impulse(4000, channel),
                        Settings(41, { { "voices", 1.0f }, { "depth", 0.0f }, { "delay", 25.0f }, { "mix", 1.0f } }));
        for (std::size_t n = 0; n < out.left.size(); ++n)
        {
            const float expected = channel == 0 && n == 1200 ? 1.0f : 0.0f;
            ASSERT_EQ(out.left[n], expected) << "channel " << channel << ", frame " << n;
            ASSERT_EQ(out.right[n], expected) << "channel " << channel << ", frame " << n;
        }
    }
}

// A single voice's delay swings by "depth" either side of "delay", once per 1 / rate.
TEST(Lutheva, VoiceDelaySwingsByTheDepthOncePerCycleOfTheRate)
{
    const std::size_t spacing = 96;
    for (const float hz : { 0.5f, 2.0f, 10.0f })
    {
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        const auto frames = static_cast<std::size_t>(3.5 * rate / hz);
        const Stereo out = renderFresh(41, pulseTrain(frames, spacing, 0),
                                       Settings(41, { { "voices", 1.0f },
                                                      { "rate", hz },
                                                      { "depth", 4.0f },
                                                      { "delay", 30.0f },
                                                      { "width", 0.0f },
                                                      { "mix", 1.0f } }));
        const std::vector<double> delays = pulseDelays(out.left, spacing);
        ASSERT_GT(delays.size(), 100u);
        std::vector<float> curve(delays.begin(), delays.end());
        EXPECT_NEAR(crossingPeriod(curve, 0, curve.size()) * spacing, rate / hz, 0.002 * rate / hz);
        EXPECT_NEAR(*std::min_element(delays.begin(), delays.end()), 26.0 * 48.0, 1.0);
        EXPECT_NEAR(*std::max_element(delays.begin(), delays.end()), 34.0 * 48.0, 1.0);
    }
}

// Six voices at depth 0 and full width: each side hears half of each input, the voices' pans cancelling
// across the circle.
TEST(Lutheva, SixStillVoicesAverageToHalfOfEachInputOnEachSide)
{
    const Stereo out =
        renderFresh(41, impulse(2000, 0), Settings(41, { { "depth", 0.0f }, { "delay", 20.0f }, { "mix", 1.0f } }));
    EXPECT_NEAR(out.left[960], 0.5f, 1e-6f);
    EXPECT_NEAR(out.right[960], 0.5f, 1e-6f);
}
} // namespace
