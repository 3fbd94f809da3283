// How long the reverbs and echoes ring on once their input stops, against the tail they report.
#include "TimeSignals.h"

#include "tests/engines/common/SoundLength.h"

#include "engines/time/TimeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using duzazederu::TimeEngine;
using namespace timetest;

// Seconds until the render has fallen 60 dB, judged by 20 ms windows.
double secondsToFallSixtyDecibels(const Stereo& out, double rate)
{
    return enginetest::secondsToFallSixtyDecibels(out.left, out.right, rate, 0.02);
}

// 20 ms of a 100 Hz tone under a raised-cosine window: the band that every damping filter leaves alone.
Stereo lowBurst(std::size_t frames, double rate)
{
    Stereo s = silence(frames);
    const auto length = static_cast<std::size_t>(0.02 * rate);
    for (std::size_t n = 0; n < length; ++n)
    {
        const double t = static_cast<double>(n) / rate;
        const double shape = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * static_cast<double>(n) / length);
        s.left[n] = s.right[n] = static_cast<float>(shape * std::sin(2.0 * 3.14159265358979 * 100.0 * t));
    }
    return s;
}

struct TailCase
{
    std::int32_t id;
    std::vector<std::pair<const char*, float>> changes;
};

// Every reverb and echo, at its defaults and at its longest-ringing settings: a low tone burst, which no
// damping shortens, has fallen 60 dB by the end of the tail reported for the settings. Before, the tail was a
// fixed 30 s, and an echo at feedback 0.95 and 2 s was still at -22 dB when a host stopped processing.
TEST(TimeTail, TheSoundFallsSixtyDecibelsWithinTheTailReportedForItsSettings)
{
    const std::vector<TailCase> cases = {
        { 31, {} },
        { 31, { { "decay", 12.0f }, { "size", 2.0f }, { "damping", 18000.0f }, { "predelay", 200.0f } } },
        { 32, {} },
        { 32, { { "decay", 12.0f }, { "damping", 18000.0f }, { "predelay", 200.0f }, { "diffusion", 0.8f } } },
        { 33, {} },
        { 33, { { "decay", 12.0f }, { "tone", 12000.0f }, { "tension", 0.0f }, { "dispersion", 0.85f } } },
        { 34, {} },
        { 34, { { "decay", 12.0f }, { "damping", 18000.0f }, { "size", 2.0f }, { "earlylate", 1.0f } } },
        { 35, {} },
        { 35, { { "decay", 12.0f }, { "damping", 18000.0f }, { "size", 2.0f }, { "predelay", 200.0f } } },
        { 36, {} },
        { 36, { { "time", 1800.0f }, { "feedback", 0.95f }, { "tone", 16000.0f }, { "age", 1.0f }, { "wow", 1.0f } } },
        { 37, {} },
        { 37, { { "time", 1500.0f }, { "feedback", 0.95f }, { "tone", 12000.0f } } },
        { 38, {} },
        { 38, { { "timeL", 2000.0f }, { "timeR", 2000.0f }, { "feedback", 0.95f }, { "damping", 18000.0f } } },
        { 38, { { "timeL", 20.0f }, { "timeR", 2000.0f }, { "feedback", 0.95f }, { "crossfeed", 0.0f } } },
        { 39, {} },
        { 39,
          { { "time4", 2000.0f },
            { "gain1", 1.0f },
            { "gain2", 1.0f },
            { "gain3", 1.0f },
            { "gain4", 1.0f },
            { "pan1", 0.0f },
            { "pan2", 0.0f },
            { "pan3", 0.0f },
            { "pan4", 0.0f },
            { "feedback", 0.95f },
            { "damping", 18000.0f } } },
        { 40, {} },
        { 40, { { "decay", 12.0f }, { "damping", 18000.0f }, { "size", 2.0f }, { "feedback", 0.0f } } },
        { 40,
          { { "decay", 12.0f },
            { "damping", 18000.0f },
            { "size", 2.0f },
            { "feedback", 0.8f },
            { "shift", -12.0f } } },
    };
    for (const double rate : { 44100.0, 96000.0 })
    {
        for (const TailCase& c : cases)
        {
            Settings settings(c.id);
            for (const auto& change : c.changes)
                settings.set(change.first, change.second);
            settings.set("mix", 1.0f);
            TimeEngine engine(c.id);
            engine.prepare(rate, 512);
            const double reported = engine.tailSeconds(settings.values());
            SCOPED_TRACE(testing::Message() << "id " << c.id << " with " << c.changes.size() << " changes at " << rate
                                            << ": tail " << reported << " s");
            ASSERT_TRUE(std::isfinite(reported));
            const auto frames = static_cast<std::size_t>((reported + 1.0) * rate);
            const double fallen = secondsToFallSixtyDecibels(render(engine, lowBurst(frames, rate), settings), rate);
            EXPECT_GT(fallen, 0.0);
            EXPECT_LE(fallen, reported);
        }
    }
}

// The echo that sounds the longest is told exactly: its repeats lose the feedback factor once a trip, so
// the 60 dB take 3 / -log10(0.95) = 134.7 trips of 2 s after the first.
TEST(TimeTail, TheLongestEchoIsReportedAsLongAsItRings)
{
    const Settings settings(38, { { "timeL", 2000.0f },
                                  { "timeR", 2000.0f },
                                  { "feedback", 0.95f },
                                  { "damping", 18000.0f },
                                  { "mix", 1.0f } });
    TimeEngine engine(38);
    engine.prepare(48000.0, 512);
    const double reported = engine.tailSeconds(settings.values());
    EXPECT_NEAR(reported, 271.4, 0.1);
    const auto frames = static_cast<std::size_t>((reported + 1.0) * 48000.0);
    EXPECT_GT(secondsToFallSixtyDecibels(render(engine, lowBurst(frames, 48000.0), settings), 48000.0), reported - 2.0);
}

// Clock noise goes into the bucket echo's lines on every frame: it never falls silent, and says so.
TEST(TimeTail, AnEchoThatSustainsItselfReportsAnEndlessTail)
{
    const Settings noisy(37, { { "noise", 0.01f }, { "feedback", 0.95f }, { "mix", 1.0f } });
    TimeEngine engine(37);
    engine.prepare(48000.0, 512);
    EXPECT_EQ(engine.tailSeconds(noisy.values()), std::numeric_limits<double>::infinity());
    const Stereo out = render(engine, lowBurst(static_cast<std::size_t>(30.0 * 48000.0), 48000.0), noisy);
    EXPECT_GE(secondsToFallSixtyDecibels(out, 48000.0), 29.9);

    const Settings quiet(37, { { "noise", 0.0f }, { "feedback", 0.95f } });
    EXPECT_TRUE(std::isfinite(engine.tailSeconds(quiet.values())));
}

// The modulation effects stop with their input; out-of-range and missing values are taken as the engine
// takes them.
TEST(TimeTail, ProductsThatDoNotRingOnReportNone)
{
    for (std::int32_t id = 41; id <= 48; ++id)
    {
        const Settings settings(id);
        EXPECT_EQ(TimeEngine(id).tailSeconds(settings.values()), 0.0) << id;
    }
    const TimeEngine echo(38);
    const float wild[] = { 1.0e9f, 5000.0f, 7.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, 1.0f };
    const Settings longest(38, { { "timeL", 2000.0f }, { "timeR", 2000.0f }, { "feedback", 0.95f } });
    EXPECT_EQ(echo.tailSeconds(wild), echo.tailSeconds(longest.values()));
    EXPECT_EQ(echo.tailSeconds(nullptr), echo.tailSeconds(Settings(38).values()));
}
} // namespace
