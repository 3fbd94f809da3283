#include "ModulationSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
using namespace timetest;

constexpr double rate = 48000.0;

std::vector<float> sideOf(const Stereo& s)
{
    std::vector<float> side(s.left.size());
    for (std::size_t n = 0; n < side.size(); ++n)
        side[n] = (s.left[n] - s.right[n]) * 0.5f;
    return side;
}

TEST(Quorvel, NeutralSettingsPassTheInputAndWidthZeroLeavesTheMid)
{
    const Stereo input = noiseBurst(5000, 5000);
    const Stereo neutral = renderFresh(46, input, Settings(46, { { "bassmono", 0.0f } }));
    const Stereo mono = renderFresh(46, input, Settings(46, { { "width", 0.0f } }));
    for (std::size_t n = 0; n < input.left.size(); ++n)
    {
        ASSERT_NEAR(neutral.left[n], input.left[n], 1e-6f) << "frame " << n;
        ASSERT_NEAR(neutral.right[n], input.right[n], 1e-6f) << "frame " << n;
        ASSERT_NEAR(mono.left[n], (input.left[n] + input.right[n]) * 0.5f, 1e-6f) << "frame " << n;
        ASSERT_NEAR(mono.right[n], mono.left[n], 1e-6f) << "frame " << n;
    }
}

// Bass mono folds the side signal below the cutoff into the mid: a wide tone far below it comes out nearly
// mono, one far above keeps its width, at any width setting.
TEST(Quorvel, BassMonoFoldsOnlyTheSideBelowTheCutoff)
{
    struct Case
    {
        double hz;
        float cutoff;
        float width;
        double lowestSide;
        double highestSide;
    };
    const Case cases[] = {
        { 20.0, 500.0f, 1.0f, 0.0, 0.05 }, // 25 times below: -26 dB of side
        { 20.0, 500.0f, 2.0f, 0.0, 0.1 },
        { 5000.0, 150.0f, 1.0f, 0.98, 1.0 }, // 33 times above: the side stays
        { 5000.0, 150.0f, 2.0f, 1.96, 2.0 },
    };
    const std::size_t frames = 96000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, cutoff " << c.cutoff << ", width " << c.width);
        // Left and right in opposite phase: all side, no mid.
        const std::vector<float> left = tone(frames, c.hz, rate);
        std::vector<float> right(frames);
        for (std::size_t n = 0; n < frames; ++n)
            right[n] = -left[n];
        const Stereo out =
            renderFresh(46, { left, right },
                        Settings(46, { { "frequency", c.cutoff }, { "width", c.width }, { "bassmono", 1.0f } }));
        const double sideGain = rms(sideOf(out), frames / 2, frames) / rms(left, frames / 2, frames);
        EXPECT_GE(sideGain, c.lowestSide);
        EXPECT_LE(sideGain, c.highestSide);
    }
}

TEST(Quorvel, OutputLevelAndBalanceScaleTheSides)
{
    struct Case
    {
        float output;
        float rotation;
        float left;
        float right;
    };
    const Case cases[] = { { -6.0f, 0.0f, 0.501187f, 0.501187f },
                           { 0.0f, 0.5f, 0.5f, 1.0f },
                           { 12.0f, -0.75f, 3.981072f, 0.995268f } };
    const Stereo input = noiseBurst(2000, 2000);
    for (const Case& c : cases)
    {
        const Stereo out = renderFresh(
            46, input, Settings(46, { { "bassmono", 0.0f }, { "output", c.output }, { "rotation", c.rotation } }));
        for (std::size_t n = 0; n < input.left.size(); ++n)
        {
            ASSERT_NEAR(out.left[n], input.left[n] * c.left, 1e-5f) << "frame " << n;
            ASSERT_NEAR(out.right[n], input.right[n] * c.right, 1e-5f) << "frame " << n;
        }
    }
}
} // namespace
