#include "ModulationSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace
{
using namespace timetest;

constexpr double rate = 48000.0;

// Without detune the phases stand still at 0, where tap B alone sounds: each voice is its side's input
// "delay" plus half a window late, and nothing crosses to the other side.
TEST(Rindava, WithoutDetuneEachVoiceIsItsInputDelayedByDelayAndHalfAWindow)
{
    struct Case
    {
        float delayMs;
        float windowMs;
        std::size_t lands;
    };
    const Case cases[] = { { 18.0f, 35.0f, 1704 }, { 1.0f, 10.0f, 288 }, { 80.0f, 80.0f, 5760 } };
    for (const Case& c : cases)
        for (const int channel : { 0, 1 })
        {
            SCOPED_TRACE(testing::Message()
                         << "delay " << c.delayMs << ", window " << c.windowMs << ", channel " << channel);
            const Stereo out = renderFresh(
                47, impulse(6000, channel),
                Settings(47,
                         { { "detune", 0.0f }, { "delay", c.delayMs }, { "window", c.windowMs }, { "mix", 1.0f } }));
            const std::vector<float>& same = channel == 0 ? out.left : out.right;
            const std::vector<float>& other = channel == 0 ? out.right : out.left;
            for (std::size_t n = 0; n < same.size(); ++n)
            {
                ASSERT_NEAR(same[n], n == c.lands ? 1.0f : 0.0f, 1e-6f) << "frame " << n;
                ASSERT_NEAR(other[n], 0.0f, 1e-6f) << "frame " << n;
            }
        }
}

// The left voice sounds "detune" cents low and the right one as many high. Measured where one tap plays
// alone, half a window into the phase's travel.
TEST(Rindava, VoicesAreDetunedDownOnTheLeftAndUpOnTheRight)
{
    const double windowFrames = 0.08 * rate;
    for (const float cents : { 5.0f, 30.0f })
    {
        SCOPED_TRACE(testing::Message() << cents << " cents");
        const double down = std::pow(2.0, -cents / 1200.0);
        const double up = std::pow(2.0, cents / 1200.0);
        // The phase reaches 1/2 (tap A alone) after half a window over the delay's change per frame, 1 - rho.
        const auto middleDown = static_cast<std::size_t>(0.5 * windowFrames / (1.0 - down));
        const auto middleUp = static_cast<std::size_t>(0.5 * windowFrames / (up - 1.0));
        const Stereo out = renderFresh(47, stereoTone(std::max(middleDown, middleUp) + 10000, 1000.0, rate),
                                       Settings(47, { { "detune", cents }, { "window", 80.0f }, { "mix", 1.0f } }));
        EXPECT_NEAR(rate / crossingPeriod(out.left, middleDown - 4800, middleDown + 4800), 1000.0 * down, 0.1);
        EXPECT_NEAR(rate / crossingPeriod(out.right, middleUp - 4800, middleUp + 4800), 1000.0 * up, 0.1);
    }
}

TEST(Rindava, SpreadZeroIsMonoAndBalanceLowersOneSide)
{
    const Stereo input = noiseBurst(6000, 6000);
    const Stereo wide = renderFresh(47, input, Settings(47, { { "mix", 1.0f } }));
    const Stereo mono = renderFresh(47, input, Settings(47, { { "spread", 0.0f }, { "mix", 1.0f } }));
    const Stereo leftDown = renderFresh(47, input, Settings(47, { { "balance", 0.25f }, { "mix", 1.0f } }));
    const Stereo rightDown = renderFresh(47, input, Settings(47, { { "balance", -0.5f }, { "mix", 1.0f } }));
    for (std::size_t n = 0; n < input.left.size(); ++n)
    {
        ASSERT_NEAR(mono.left[n], (wide.left[n] + wide.right[n]) * 0.5f, 1e-6f) << "frame " << n;
        ASSERT_NEAR(mono.right[n], mono.left[n], 1e-6f) << "frame " << n;
        ASSERT_NEAR(leftDown.left[n], wide.left[n] * 0.75f, 1e-6f) << "frame " << n;
        ASSERT_EQ(leftDown.right[n], wide.right[n]) << "frame " << n;
        ASSERT_EQ(rightDown.left[n], wide.left[n]) << "frame " << n;
        ASSERT_NEAR(rightDown.right[n], wide.right[n] * 0.5f, 1e-6f) << "frame " << n;
    }
}
} // namespace
