#include "ColourTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using namespace colourtest;

constexpr std::int32_t ilvarno = 49;
constexpr double rate = 48000.0;

// No tone shaping: what comes out is the input times the level gain.
Values levelOnly(float front)
{
    return Values(ilvarno).set("front", front).set("clarity", 0.0f).set("weight", 0.0f);
}

Stereo constant(std::size_t frames, float value)
{
    return { std::vector<float>(frames, value), std::vector<float>(frames, value) };
}

// The level gain in dB for an envelope e: 3 front - 0.6 front max(20 log10 e + 24 front, 0).
double gainFor(double envelope, double front)
{
    return 3.0 * front - 0.6 * front * std::max(20.0 * std::log10(envelope) + 24.0 * front, 0.0);
}

TEST(IlvarnoLevel, FrontZeroLeavesEveryLevelAtUnityGain)
{
    for (const float level : { 1.0e-6f, 0.01f, 1.0f, 30.0f })
    {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const Stereo input = noise(4800, level);
        const Stereo out = renderProduct(ilvarno, input, levelOnly(0.0f));
        EXPECT_EQ(out.left, input.left);
        EXPECT_EQ(out.right, input.right);
    }
}

// A steady level settles the envelope on it: the threshold lies at -24 front dBFS, 0.6 front dB come off per dB
// above it, and 3 front dB of make-up apply throughout.
TEST(IlvarnoLevel, ASteadyLevelIsTurnedDownAboveTheThresholdAndMadeUp)
{
    struct Case
    {
        float front;
        float level;
        double decibels;
    };
    const Case cases[] = {
        { 1.0f, 1.0f, 3.0 - 0.6 * 24.0 }, // -11.4 dB
        { 1.0f, 0.1f, 3.0 - 0.6 * 4.0 },  // 4 dB above the threshold
        { 1.0f, 0.01f, 3.0 },             // below the threshold: make-up only
        { 0.5f, 1.0f, 1.5 - 0.3 * 12.0 },
        { 0.5f, 0.1f, 1.5 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "front " << c.front << ", level " << c.level);
        const Stereo out = renderProduct(ilvarno, constant(24000, c.level), levelOnly(c.front));
        EXPECT_NEAR(out.left.back() / c.level, amplitudeOf(c.decibels), 1.0e-5);
        EXPECT_EQ(out.left, out.right);
    }
}

// The envelope rises with 6 ms and falls with 180 ms: one time constant after a step it has gone 1 - 1/e of the
// way, and the gain is the one for that envelope.
TEST(IlvarnoLevel, TheEnvelopeRisesIn6AndFallsIn180Milliseconds)
{
    Stereo step = constant(48000, 1.0f);
    std::fill(step.left.begin() + 24000, step.left.end(), 0.01f);
    std::fill(step.right.begin() + 24000, step.right.end(), 0.01f);
    const Stereo out = renderProduct(ilvarno, step, levelOnly(1.0f));

    const std::size_t rise = 288; // 6 ms: the envelope has taken 288 steps by this frame
    const double risen = 1.0 - std::exp(-1.0);
    EXPECT_NEAR(out.left[rise - 1], amplitudeOf(gainFor(risen, 1.0)), 1.0e-4);

    const std::size_t fall = 8640; // 180 ms
    const double fallen = 0.01 + 0.99 * std::exp(-1.0);
    EXPECT_NEAR(out.left[24000 + fall - 1] / 0.01, amplitudeOf(gainFor(fallen, 1.0)), 1.0e-4);
}

TEST(IlvarnoLevel, SilenceAfterLoudMaterialEndsInExactZeros)
{
    Stereo input = noise(48000 * 3, 1.0f);
    std::fill(input.left.begin() + 4800, input.left.end(), 0.0f);
    std::fill(input.right.begin() + 4800, input.right.end(), 0.0f);
    const Stereo out = renderProduct(ilvarno, input, Values(ilvarno).set("front", 1.0f));
    for (std::size_t n = 0; n < out.left.size(); ++n)
        ASSERT_NE(std::fpclassify(out.left[n]), FP_SUBNORMAL) << "frame " << n;
    EXPECT_EQ(out.left.back(), 0.0f);
}
} // namespace
