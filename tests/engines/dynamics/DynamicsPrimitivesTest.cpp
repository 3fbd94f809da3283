#include "engines/dynamics/Ballistics.h"
#include "engines/dynamics/Decibels.h"
#include "engines/dynamics/GainComputer.h"
#include "engines/dynamics/RunningMaximum.h"
#include "engines/dynamics/ThreeBandSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace duzazederu::dynamics;

TEST(GainComputer, ReductionFollowsTheKneeFormula)
{
    struct Case
    {
        float overshoot;
        float ratio;
        float knee;
        float expected;
    };
    const Case cases[] = {
        // Below the knee: nothing.
        { -20.0f, 4.0f, 6.0f, 0.0f },
        { -3.0f, 4.0f, 6.0f, 0.0f },
        // Inside: s (o + W/2)^2 / (2W).
        { -1.5f, 4.0f, 6.0f, 0.75f * 1.5f * 1.5f / 12.0f },
        { 0.0f, 4.0f, 6.0f, 0.75f * 9.0f / 12.0f },
        { 2.0f, 2.0f, 12.0f, 0.5f * 64.0f / 24.0f },
        // Above: s o; the curve meets the straight line at the knee's top edge.
        { 3.0f, 4.0f, 6.0f, 2.25f },
        { 30.0f, 10.0f, 3.0f, 27.0f },
        // Ratio 1 never reduces.
        { 40.0f, 1.0f, 6.0f, 0.0f },
        // Knee 0 is a hard knee: s max(o, 0).
        { -0.5f, 4.0f, 0.0f, 0.0f },
        { 0.0f, 4.0f, 0.0f, 0.0f },
        { 0.5f, 4.0f, 0.0f, 0.375f },
        { 12.0f, 8.0f, 0.0f, 10.5f },
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(kneeReduction(c.overshoot, ratioSlope(c.ratio), c.knee), c.expected)
            << "overshoot " << c.overshoot << ", ratio " << c.ratio << ", knee " << c.knee;
}

TEST(GainComputer, TheCurveIsContinuousAtBothKneeEdges)
{
    for (const float knee : { 3.0f, 6.0f, 12.0f, 18.0f })
        for (const float edge : { -0.5f * knee, 0.5f * knee })
        {
            const float below = kneeReduction(edge - 1e-3f, 0.75f, knee);
            const float above = kneeReduction(edge + 1e-3f, 0.75f, knee);
            EXPECT_NEAR(below, above, 2e-3f) << "knee " << knee << ", edge " << edge;
        }
}

TEST(Decibels, ConversionsMatchTheirDefinitions)
{
    for (const float db : { -240.0f, -90.0f, -18.0f, -6.0f, -1.0f, 0.0f, 0.1f, 12.0f, 36.0f })
        EXPECT_FLOAT_EQ(decibelsToGain(db), static_cast<float>(std::pow(10.0, 0.05 * db))) << db << " dB";
    for (const float level : { 1e-9f, 1e-3f, 0.125f, 0.5f, 1.0f, 2.0f, 1e6f })
        EXPECT_FLOAT_EQ(levelDb(level), static_cast<float>(20.0 * std::log10(level))) << "level " << level;
    EXPECT_EQ(decibelsToGain(0.0f), 1.0f);
    EXPECT_EQ(levelDb(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(halfDecibelsToGain(6.0f), static_cast<float>(std::pow(10.0, 6.0 / 40.0)));
}

TEST(Decibels, LevelsFloorAtMinus240)
{
    EXPECT_FLOAT_EQ(levelDb(0.0f), -240.0f);
    EXPECT_FLOAT_EQ(levelDb(1e-15f), -240.0f);
    EXPECT_FLOAT_EQ(levelDb(-1.0f), -240.0f);
}

TEST(Decibels, AccurateToTheirFloatRounding)
{
    // Over a dense sweep both conversions stay within a float's rounding of 10^(x / 20) and 20 log10(level).
    std::mt19937 random(11);
    std::uniform_real_distribution<float> decibels(-240.0f, 40.0f);
    std::uniform_real_distribution<float> mantissa(0.5f, 1.0f);
    for (int i = 0; i < 200000; ++i)
    {
        const float db = decibels(random);
        const double gain = std::pow(10.0, static_cast<double>(db) / 20.0);
        ASSERT_NEAR(decibelsToGain(db), gain, 6.5e-8 * gain) << db << " dB";
        const float level = std::ldexp(mantissa(random), i % 60 - 38);
        const double levelInDb = 20.0 * std::log10(static_cast<double>(level));
        ASSERT_NEAR(levelDb(level), levelInDb, 6.5e-8 * std::fabs(levelInDb)) << "level " << level;
    }
}

TEST(Ballistics, AFollowerCovers63PercentOfAStepInItsTime)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const float timeMs : { 0.3f, 5.0f, 100.0f, 1200.0f })
        {
            const float a = followerCoefficient(timeMs, rate);
            float y = 0.0f;
            const auto frames = static_cast<int>(std::lround(timeMs * 0.001 * rate));
            for (int n = 0; n < frames; ++n)
                follow(y, 1.0f, a);
            EXPECT_NEAR(y, 1.0 - std::exp(-1.0), 0.5 / (timeMs * 0.001 * rate) + 1e-4)
                << timeMs << " ms at " << rate << " Hz";
        }
}

TEST(Ballistics, ParameterTimesFloorAtAMicrosecond)
{
    EXPECT_EQ(followerCoefficient(0.0f, 48000.0), followerCoefficient(0.001f, 48000.0));
    EXPECT_EQ(followerCoefficient(-5.0f, 48000.0), followerCoefficient(0.001f, 48000.0));
    EXPECT_GT(followerCoefficient(0.001f, 48000.0), 0.99f);
}

TEST(Ballistics, FlushedFollowersEndInExactZeroAndNeverOverflow)
{
    float y = 1.0f;
    const float a = followerCoefficient(1.0f, 48000.0);
    int frames = 0;
    while (y != 0.0f && frames < 100000)
    {
        followFlushed(y, 0.0f, a);
        ASSERT_TRUE(y == 0.0f || y >= 1e-25f);
        ++frames;
    }
    EXPECT_EQ(y, 0.0f);

    // An overflowing target leaves the largest float, which decays like any loud level.
    followFlushed(y, std::numeric_limits<float>::infinity(), a);
    EXPECT_EQ(y, std::numeric_limits<float>::max());
    followFlushed(y, 0.0f, a);
    EXPECT_TRUE(std::isfinite(y));
    EXPECT_LT(y, std::numeric_limits<float>::max());
}

TEST(RunningMaximum, WindowMaximaMatchAScan)
{
    // Windows from one frame to the whole reserved length, over levels with many ties (quantised) and silences.
    for (const std::size_t window :
         { std::size_t { 1 }, std::size_t { 2 }, std::size_t { 7 }, std::size_t { 240 }, std::size_t { 481 } })
    {
        duzazederu::dynamics::RunningMaximum running;
        running.reserve(481);
        std::vector<float> values;
        std::mt19937 random(static_cast<unsigned>(window));
        std::uniform_int_distribution<int> level(-3, 8);
        for (std::int64_t frame = 0; frame < 3000; ++frame)
        {
            values.push_back(0.25f * static_cast<float>(std::max(level(random), 0)));
            running.push(frame, values.back());
            running.dropBefore(frame + 1 - static_cast<std::int64_t>(window));
            const auto first =
                static_cast<std::size_t>(std::max<std::int64_t>(frame + 1 - static_cast<std::int64_t>(window), 0));
            const float expected = *std::max_element(values.begin() + static_cast<std::ptrdiff_t>(first), values.end());
            ASSERT_EQ(running.maximum(), expected) << "window " << window << ", frame " << frame;
        }
    }
}

TEST(ThreeBandSplit, BandsAddBackToTheInput)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const double rate : { 44100.0, 96000.0 })
    {
        const float cLow = crossoverCoefficient(180.0f, rate);
        const float cHigh = crossoverCoefficient(3500.0f, rate);
        float u = 0.0f;
        float v = 0.0f;
        for (int n = 0; n < 20000; ++n)
        {
            const float x = noise(random);
            const ThreeBands b = splitThreeBands(x, u, v, cLow, cHigh);
            ASSERT_NEAR(b.low + b.mid + b.high, x, 4e-7f) << "frame " << n;
        }
    }
}

TEST(ThreeBandSplit, EachBandTakesItsPartOfTheSpectrum)
{
    const double rate = 48000.0;
    const float cLow = crossoverCoefficient(180.0f, rate);
    const float cHigh = crossoverCoefficient(3500.0f, rate);
    // Constant input settles entirely in the low band; an alternating one mostly in the high band.
    float u = 0.0f;
    float v = 0.0f;
    ThreeBands b {};
    for (int n = 0; n < 48000; ++n)
        b = splitThreeBands(0.5f, u, v, cLow, cHigh);
    EXPECT_NEAR(b.low, 0.5f, 1e-6f);
    EXPECT_NEAR(b.mid, 0.0f, 1e-6f);
    EXPECT_NEAR(b.high, 0.0f, 1e-6f);

    u = 0.0f;
    v = 0.0f;
    for (int n = 0; n < 48000; ++n)
        b = splitThreeBands(n % 2 == 0 ? 0.5f : -0.5f, u, v, cLow, cHigh);
    EXPECT_LT(std::fabs(b.low), 0.02f);
    EXPECT_GT(std::fabs(b.high), 0.35f);
    EXPECT_EQ(crossoverCoefficient(1000.0f, rate),
              static_cast<float>(1.0 - std::exp(-2.0 * 3.141592653589793 * 1000.0 / rate)));
}
} // namespace
