#include "ModulationSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
using namespace timetest;

constexpr double rate = 48000.0;

// A steady 1 on both sides through the tremolo at full mix: the output is the gain itself.
Stereo gainCurves(Settings settings, std::size_t frames)
{
    settings.set("mix", 1.0f);
    return renderFresh(45, constant(frames, 1.0f, 1.0f), settings);
}

TEST(Pravena, DepthZeroPassesTheInputExactly)
{
    const Stereo input = noiseBurst(20000, 20000);
    for (const float shape : { 0.0f, 1.0f })
        for (const float pan : { 0.0f, 1.0f })
            expectIdentical(
                renderFresh(45, input,
                            Settings(45, { { "depth", 0.0f }, { "shape", shape }, { "pan", pan }, { "mix", 1.0f } })),
                input);
}

// The gain repeats once per 1 / rate at every shape, and at full depth with a plain sine it reaches 0 and 1.
TEST(Pravena, GainSwingsOncePerCycleOfTheRate)
{
    for (const float hz : { 0.5f, 3.0f, 10.0f })
        for (const float shape : { 0.0f, 1.0f })
        {
            SCOPED_TRACE(testing::Message() << hz << " Hz, shape " << shape);
            const auto frames = static_cast<std::size_t>(4.5 * rate / hz);
            const Stereo gain =
                gainCurves(Settings(45, { { "rate", hz }, { "shape", shape }, { "depth", 1.0f } }), frames);
            EXPECT_NEAR(crossingPeriod(gain.left, 0, frames), rate / hz, 1e-4 * rate / hz);
            if (shape == 0.0f)
            {
                EXPECT_NEAR(*std::min_element(gain.left.begin(), gain.left.end()), 0.0f, 1e-6f);
                EXPECT_NEAR(*std::max_element(gain.left.begin(), gain.left.end()), 1.0f, 1e-6f);
            }
        }
}

// Auto-pan moves the sides in opposition whatever the stereo phase: their gains always add up to 2 - depth.
// Without it, a stereo phase of 180 degrees does the same.
TEST(Pravena, PanAndHalfACycleOfStereoPhaseMoveTheSidesInOpposition)
{
    const Settings cases[] = {
        Settings(45, { { "pan", 1.0f }, { "phase", 0.0f }, { "shape", 0.6f }, { "rate", 5.0f } }),
        Settings(45, { { "pan", 1.0f }, { "phase", 45.0f }, { "shape", 0.0f }, { "rate", 5.0f } }),
        Settings(45, { { "pan", 0.0f }, { "phase", 180.0f }, { "shape", 1.0f }, { "rate", 5.0f } }),
    };
    for (const Settings& settings : cases)
    {
        const Stereo gain = gainCurves(settings, 20000);
        for (std::size_t n = 0; n < gain.left.size(); ++n)
            ASSERT_NEAR(gain.left[n] + gain.right[n], 2.0f - 0.8f, 1e-5f) << "frame " << n;
    }
}

// A stereo phase of 90 degrees puts the right side's swing a quarter cycle ahead of the left's.
TEST(Pravena, StereoPhaseLeadsTheRightSide)
{
    const Stereo gain = gainCurves(Settings(45, { { "phase", 90.0f }, { "rate", 4.0f } }), 30000);
    const std::size_t quarter = 3000;
    for (std::size_t n = 0; n + quarter < gain.left.size(); ++n)
        ASSERT_NEAR(gain.right[n], gain.left[n + quarter], 1e-5f) << "frame " << n;
}
} // namespace
