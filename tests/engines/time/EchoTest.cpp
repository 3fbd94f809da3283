#include "TimeSignals.h"

#include "engines/time/TimeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using duzazederu::TimeEngine;
using namespace timetest;

constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

// Frame-weighted centre of a channel's samples in [begin, end).
double centre(const std::vector<float>& samples, std::size_t begin, std::size_t end)
{
    double weighted = 0.0;
    double total = 0.0;
    for (std::size_t n = begin; n < end; ++n)
    {
        weighted += static_cast<double>(n) * samples[n];
        total += samples[n];
    }
    return weighted / total;
}

// Four-tap echo -------------------------------------------------------------------------------------

struct Tap
{
    float ms;
    float gain;
    float pan;
};

Settings fourTaps(const std::array<Tap, 4>& taps, float feedback)
{
    Settings settings(39, { { "feedback", feedback }, { "damping", 18000.0f }, { "mix", 1.0f } });
    for (std::size_t n = 0; n < taps.size(); ++n)
    {
        const std::string number = std::to_string(n + 1);
        settings.set("time" + number, taps[n].ms).set("gain" + number, taps[n].gain).set("pan" + number, taps[n].pan);
    }
    return settings;
}

// A left impulse enters the line as the mono 0.5. Tap n hears it after its time, scaled by gain_n / N with
// N = 1 + the sum of the gains' magnitudes, and pans it by sqrt((1 -+ pan) / 2) to the left and right.
TEST(EchoFourTaps, EachTapSoundsAtItsTimeWithItsScaledGainAndEqualPowerPan)
{
    struct Case
    {
        const char* what;
        std::array<Tap, 4> taps;
        float n;
    };
    const Case cases[] = {
        { "mixed gains and pans",
          { { { 10.0f, 0.7f, -1.0f }, { 20.0f, -0.5f, 1.0f }, { 35.0f, 0.35f, 0.0f }, { 50.0f, 0.25f, 0.5f } } },
          2.8f },
        { "unity gains divide by five",
          { { { 10.0f, 1.0f, -1.0f }, { 20.0f, 1.0f, 1.0f }, { 35.0f, 1.0f, 0.0f }, { 50.0f, 1.0f, -0.3f } } },
          5.0f },
        { "silent taps",
          { { { 10.0f, 0.0f, -1.0f }, { 20.0f, 0.0f, 1.0f }, { 35.0f, 0.0f, 0.0f }, { 50.0f, 0.0f, 0.5f } } },
          1.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::size_t frames = 3000;
        const Stereo out = renderFresh(39, impulse(frames, 0), fourTaps(c.taps, 0.0f));
        Stereo expected = silence(frames);
        for (const Tap& tap : c.taps)
        {
            const auto at = static_cast<std::size_t>(tap.ms * 48.0f);
            expected.left[at] = 0.5f * tap.gain / c.n * std::sqrt((1.0f - tap.pan) * 0.5f);
            expected.right[at] = 0.5f * tap.gain / c.n * std::sqrt((1.0f + tap.pan) * 0.5f);
        }
        for (std::size_t n = 0; n < frames; ++n)
        {
            ASSERT_NEAR(out.left[n], expected.left[n], 1.0e-7f) << "frame " << n;
            ASSERT_NEAR(out.right[n], expected.right[n], 1.0e-7f) << "frame " << n;
        }
    }
    // Worked numbers for the first case: hard left, hard right and the centre's sqrt(0.5) on both sides.
    const Stereo out = renderFresh(39, impulse(3000, 0), fourTaps(cases[0].taps, 0.0f));
    EXPECT_NEAR(out.left[480], 0.125f, 1.0e-7f);
    EXPECT_EQ(out.right[480], 0.0f);
    EXPECT_EQ(out.left[960], 0.0f);
    EXPECT_NEAR(out.right[960], -0.0892857f, 1.0e-7f);
    EXPECT_NEAR(out.left[1680], 0.0441942f, 1.0e-7f);
    EXPECT_NEAR(out.right[1680], 0.0441942f, 1.0e-7f);
}

TEST(EchoFourTaps, SilentTapsStillLetTheInputIntoTheLine)
{
    TimeEngine engine(39);
    engine.prepare(rate, 512);
    const std::array<Tap, 4> silent {
        { { 50.0f, 0.0f, 0.0f }, { 20.0f, 0.0f, 0.0f }, { 30.0f, 0.0f, 0.0f }, { 40.0f, 0.0f, 0.0f } }
    };
    EXPECT_EQ(lastSound(render(engine, impulse(1000, 0), fourTaps(silent, 0.4f))), -1);

    std::array<Tap, 4> opened = silent;
    opened[0].gain = 1.0f;
    const Stereo later = render(engine, silence(2000), fourTaps(opened, 0.4f));
    EXPECT_NEAR(later.left[2400 - 1000], 0.5f * 0.5f * std::sqrt(0.5f), 1.0e-7f)
        << "the impulse was written at frame 0";
    EXPECT_EQ(firstSound(later), 2400 - 1000);
}

// With one tap (gain 1, so N = 2, centred) the repeat is the damped mean of the tap's sides times
// "feedback": each repeat carries feedback * sqrt(0.5) * 1/2 of the previous one's area.
TEST(EchoFourTaps, FeedbackRepeatsTheDampedMeanOfTheTaps)
{
    const std::array<Tap, 4> one {
        { { 50.0f, 1.0f, 0.0f }, { 20.0f, 0.0f, 0.0f }, { 30.0f, 0.0f, 0.0f }, { 40.0f, 0.0f, 0.0f } }
    };
    const Stereo out = renderFresh(39, impulse(9600, 0), fourTaps(one, 0.5f));
    double first = 0.0;
    double second = 0.0;
    for (std::size_t n = 2400; n < 4800; ++n)
        first += out.right[n];
    for (std::size_t n = 4800; n < 7200; ++n)
        second += out.right[n];
    EXPECT_NEAR(first, 0.25 * std::sqrt(0.5), 1.0e-7);
    EXPECT_NEAR(second / first, 0.5 * std::sqrt(0.5) * 0.5, 1.0e-5);
    EXPECT_EQ(firstSound(out), 2400);
}

// Tape echo ---------------------------------------------------------------------------------------

// Without wow depth (2 * age * wow ms) both heads sit at exactly "time"; the written impulse comes back
// through the soft clip tanh(x k) / k with k = 1 + 3 * age.
TEST(EchoTape, WithoutWowTheDelayIsExactlyTheTime)
{
    struct Case
    {
        float age;
        float wow;
        double echo;
    };
    const Case cases[] = { { 0.7f, 0.0f, std::tanh(3.1) / 3.1 },
                           { 0.0f, 1.0f, std::tanh(1.0) },
                           { 0.0f, 0.0f, std::tanh(1.0) } };
    for (const Case& c : cases)
    {
        for (const int channel : { 0, 1 })
        {
            SCOPED_TRACE(testing::Message() << "age " << c.age << ", wow " << c.wow << ", channel " << channel);
            const Stereo out = renderFresh(36, impulse(6000, channel),
                                           Settings(36, { { "time", 100.0f },
                                                          { "feedback", 0.0f },
                                                          { "age", c.age },
                                                          { "wow", c.wow },
                                                          { "width", 1.0f },
                                                          { "mix", 1.0f } }));
            const std::vector<float>& same = channel == 0 ? out.left : out.right;
            const std::vector<float>& other = channel == 0 ? out.right : out.left;
            for (std::size_t n = 0; n < same.size(); ++n)
            {
                ASSERT_NEAR(same[n], n == 4800 ? c.echo : 0.0, 1.0e-6) << "frame " << n;
                ASSERT_NEAR(other[n], 0.0f, 1.0e-7f) << "frame " << n;
            }
        }
    }
}

// Wow swings each head by 2 * age * wow ms along a 0.37 Hz sine, the right head 0.11 cycle later; an
// impulse comes back where the moving delay meets it, n = d(n).
TEST(EchoTape, WowMovesEachHeadAlongItsOwnPhaseOfTheSine)
{
    for (const int channel : { 0, 1 })
    {
        SCOPED_TRACE(channel);
        const Stereo out = renderFresh(36, impulse(6000, channel),
                                       Settings(36, { { "time", 100.0f },
                                                      { "feedback", 0.0f },
                                                      { "age", 1.0f },
                                                      { "wow", 1.0f },
                                                      { "width", 1.0f },
                                                      { "mix", 1.0f } }));
        const double lag = channel == 0 ? 0.0 : 0.11;
        double arrival = 4800.0;
        for (int i = 0; i < 50; ++i) // d(n) at frame n uses the phase advanced n + 1 times
            arrival = (100.0 + 2.0 * std::sin(2.0 * pi * ((arrival + 1.0) * 0.37 / rate + lag))) * 0.001 * rate;
        EXPECT_NEAR(centre(channel == 0 ? out.left : out.right, 4700, 5000), arrival, 0.02);
        EXPECT_GT(std::fabs(arrival - 4800.0), 20.0) << "the swing is large enough to see";
    }
}

// Whatever goes in, a write is tanh(...) / k, so the echo, the read of those writes, never exceeds 1/k.
// Measured once the loud input has stopped, so that the dry path's rounding stays out of the figure.
TEST(EchoTape, WritesAreBoundedByTheSoftClip)
{
    const std::size_t loud = 24000;
    for (const float age : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE(age);
        const float ceiling = 1.0f / (1.0f + 3.0f * age);
        const Stereo out = renderFresh(36, noiseBurst(2 * loud, loud, 3, 10.0f),
                                       Settings(36, { { "time", 10.0f },
                                                      { "feedback", 0.95f },
                                                      { "age", age },
                                                      { "wow", 1.0f },
                                                      { "tone", 16000.0f },
                                                      { "width", 1.0f },
                                                      { "mix", 1.0f } }));
        float peak = 0.0f;
        for (std::size_t n = loud; n < out.left.size(); ++n)
            peak = std::max({ peak, std::fabs(out.left[n]), std::fabs(out.right[n]) });
        EXPECT_LE(peak, ceiling * (1.0f + 1.0e-6f));
        EXPECT_GT(peak, 0.99f * ceiling) << "loud input drives the writes into the clip";
    }
}

// With "age" moving every frame, each write is clipped with the drive k = 1 + 3 * age of its own frame and comes
// back exactly "time" later, on odd and even frames alike.
TEST(EchoTape, EachWriteIsClippedWithTheDriveOfItsOwnFrame)
{
    const std::array<float, 4> ages { 0.0f, 1.0f, 0.35f, 0.8f };
    const std::array<float, 7> levels { 0.1f, -0.25f, 0.4f, -0.9f, 1.5f, 0.05f, -3.0f };
    const std::size_t echoFrames = 4800;
    const std::size_t inputFrames = 40;
    const std::size_t frames = echoFrames + 64;
    const auto ageAt = [&](std::size_t n) { return ages[n % ages.size()]; };
    const auto leftAt = [&](std::size_t n) { return n < inputFrames ? levels[n % levels.size()] : 0.0f; };
    const auto rightAt = [&](std::size_t n) {
        return n < inputFrames ? -0.5f * levels[(n + 3) % levels.size()] : 0.0f;
    };

    TimeEngine engine(36);
    engine.prepare(rate, 512);
    Stereo out = silence(frames);
    for (std::size_t n = 0; n < frames; ++n)
    {
        const Settings settings(36, { { "time", 100.0f },
                                      { "feedback", 0.0f },
                                      { "age", ageAt(n) },
                                      { "wow", 0.0f },
                                      { "width", 1.0f },
                                      { "mix", 1.0f } });
        out.left[n] = leftAt(n);
        out.right[n] = rightAt(n);
        engine.processBlock(&out.left[n], &out.right[n], 1, settings.values());
    }
    for (std::size_t n = 0; n < inputFrames; ++n)
    {
        const double drive = 1.0 + 3.0 * static_cast<double>(ageAt(n));
        const auto clip = [drive](float x) { return std::tanh(static_cast<double>(x) * drive) / drive; };
        EXPECT_NEAR(out.left[n + echoFrames], clip(leftAt(n)), 1.0e-6) << "written at frame " << n;
        EXPECT_NEAR(out.right[n + echoFrames], clip(rightAt(n)), 1.0e-6) << "written at frame " << n;
    }
}

// Bucket-brigade echo ------------------------------------------------------------------------------

// At 10 ms the clock would be 102.4 kHz: held at the rate, it ticks every frame, so the held pair is
// always the current pair of reads and the clock colour changes nothing (with the tone corner below
// both colours' clock-bound corners).
TEST(EchoBucket, AtTheShortestTimeTheHeldPairIsAlwaysTheCurrentRead)
{
    const Stereo input = noiseBurst(20000, 5000);
    const auto withColour = [&](float colour) {
        return renderFresh(37, input,
                           Settings(37, { { "time", 10.0f },
                                          { "feedback", 0.6f },
                                          { "colour", colour },
                                          { "tone", 500.0f },
                                          { "mix", 1.0f } }));
    };
    const Stereo plain = withColour(0.0f);
    expectIdentical(withColour(1.0f), plain);
    EXPECT_GT(lastSound(plain), 5000);
}

// With colour 1 the filter hears only the held pair, y <- y + (h - y) c. The held value is recovered from
// the output as h = y[n-1] + (y[n] - y[n-1]) / c; on a slow ramp it steps at every clock tick, to the read
// of that frame, F = 1 024 000 / time times per second.
TEST(EchoBucket, HeldPairStepsAtTheClockRateToTheCurrentRead)
{
    struct Case
    {
        float ms;
        double clock;
    };
    const Case cases[] = { { 1000.0f, 1024.0 }, { 500.0f, 2048.0 }, { 250.0f, 4096.0 }, { 1500.0f, 1000.0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ms);
        const auto delay = static_cast<std::size_t>(c.ms * 48.0f);
        const std::size_t frames = delay + 50000;
        Stereo ramp = silence(frames);
        for (std::size_t n = 0; n < frames; ++n)
            ramp.left[n] = ramp.right[n] = 1.0e-5f * static_cast<float>(n);
        const Stereo out = renderFresh(37, ramp,
                                       Settings(37, { { "time", c.ms },
                                                      { "feedback", 0.0f },
                                                      { "colour", 1.0f },
                                                      { "tone", 12000.0f },
                                                      { "width", 1.0f },
                                                      { "mix", 1.0f } }));
        const double coefficient = 1.0 - std::exp(-2.0 * pi * 0.15 * c.clock / rate);
        const auto heldAt = [&](std::size_t n) {
            return static_cast<double>(out.left[n - 1])
                   + (static_cast<double>(out.left[n]) - out.left[n - 1]) / coefficient;
        };

        int ticks = 0;
        std::size_t lastTick = 0;
        for (std::size_t n = delay + 1000; n < delay + 1000 + 48000; ++n)
        {
            if (std::fabs(heldAt(n) - heldAt(n - 1)) < 3.0e-5)
                continue;
            if (lastTick != 0)
                ASSERT_NEAR(static_cast<double>(n - lastTick), rate / c.clock, 1.0) << "frame " << n;
            lastTick = n;
            ++ticks;
            const double read = std::tanh(static_cast<double>(ramp.left[n - delay]));
            ASSERT_NEAR(heldAt(n), read, 2.0e-5) << "frame " << n << ": the tick holds this frame's read";
        }
        EXPECT_NEAR(ticks, c.clock, 1.0) << "ticks in one second";
    }
}

// The clock noise: generator state 1 after every prepare, two draws per frame (left first) whether or not
// "noise" is up, and a write of tanh(noise * draw) into each line when the input is silent (the soft clip's
// float tanh within a few units in the last place).
TEST(EchoBucket, ClockNoiseSequenceRestartsWithEveryPrepare)
{
    const std::size_t frames = 2000;
    std::vector<float> draws(4 * frames);
    std::uint32_t state = 1;
    for (float& draw : draws)
    {
        state = state * 1664525u + 1013904223u;
        draw = static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    const auto written = [&](std::size_t frame, int channel) {
        return static_cast<float>(
            std::tanh(static_cast<double>(0.01f * draws[2 * frame + static_cast<std::size_t>(channel)])));
    };
    const auto noisy = [](float noise) {
        return Settings(37, { { "time", 1500.0f }, { "feedback", 0.0f }, { "noise", noise } });
    };

    TimeEngine engine(37);
    ASSERT_NE(engine.product<duzazederu::Glosvar>(), nullptr);
    const auto line = [&engine](std::size_t side) { return engine.product<duzazederu::Glosvar>()->line(side).data(); };
    for (int preparation = 0; preparation < 2; ++preparation)
    {
        SCOPED_TRACE(preparation);
        engine.prepare(rate, 512);
        render(engine, silence(frames), noisy(0.01f));
        for (std::size_t n = 0; n < frames; ++n)
        {
            ASSERT_FLOAT_EQ(line(0)[n], written(n, 0)) << "frame " << n;
            ASSERT_FLOAT_EQ(line(1)[n], written(n, 1)) << "frame " << n;
        }
    }

    engine.prepare(rate, 512);
    render(engine, silence(frames), noisy(0.0f));
    render(engine, silence(frames), noisy(0.01f));
    for (std::size_t n = 0; n < frames; ++n)
    {
        ASSERT_EQ(line(0)[n], 0.0f) << "frame " << n << ": no noise is written at 0";
        ASSERT_FLOAT_EQ(line(0)[frames + n], written(frames + n, 0)) << "frame " << frames + n;
        ASSERT_FLOAT_EQ(line(1)[frames + n], written(frames + n, 1)) << "frame " << frames + n;
    }
}
} // namespace
