// Yrvane (catalog id 9): fixed latency, a ceiling that holds for every setting, the window ahead of the output,
// release, and the clipper it falls back to before prepare.
#include "DynamicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace
{
using namespace dynamicstest;

constexpr std::int32_t yrvaneId = 9;

Rendered renderAt(double sampleRate, const Signal& signal, const Values& values)
{
    DynamicsEngine engine(yrvaneId);
    engine.prepare(sampleRate, 512);
    return render(engine, signal, values);
}

std::size_t latencyAt(double sampleRate)
{
    return static_cast<std::size_t>(std::ceil(0.01 * sampleRate));
}

TEST(Yrvane, AnImpulseLandsExactlyOneLatencyLaterForEveryLookahead)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (const float lookahead : { 0.1f, 5.0f, 10.0f })
        {
            SCOPED_TRACE(std::to_string(sampleRate) + " Hz, lookahead " + std::to_string(lookahead));
            Signal impulse = constant(0.0, 2000);
            impulse[0] = 0.5f;
            const Rendered out = renderAt(sampleRate, impulse, settings(yrvaneId, { { "lookahead", lookahead } }));
            const std::size_t latency = latencyAt(sampleRate);
            for (std::size_t n = 0; n < impulse.size(); ++n)
                ASSERT_EQ(out.left[n], n == latency ? 0.5f : 0.0f) << "frame " << n;
        }
}

TEST(Yrvane, ASignalUnderTheCeilingPassesUnchangedApartFromTheDelay)
{
    const Signal signal = sine(0.8, 997.0, 9600) + noise(9600, 1, 0.85f);
    const Rendered out = renderAt(48000.0, signal, settings(yrvaneId, { { "ceiling", -1.0f } }));
    const std::size_t latency = latencyAt(48000.0);
    for (std::size_t n = 0; n + latency < signal.size(); ++n)
    {
        ASSERT_EQ(out.left[n + latency], signal[n]) << "frame " << n;
        ASSERT_EQ(out.right[n + latency], signal[n]) << "frame " << n;
    }
    EXPECT_EQ(*std::max_element(out.reduction.begin(), out.reduction.end()), 0.0f);
}

TEST(Yrvane, TheCeilingIsNeverExceeded)
{
    std::mt19937 random(9);
    for (const double sampleRate : { 44100.0, 96000.0 })
        for (const float ceiling : { 0.0f, -1.0f, -6.0f, -18.0f })
            for (const float mix : { 100.0f, 50.0f })
            {
                const float lookahead = std::uniform_real_distribution<float>(0.1f, 10.0f)(random);
                SCOPED_TRACE(std::to_string(sampleRate) + " Hz, ceiling " + std::to_string(ceiling) + ", mix "
                             + std::to_string(mix) + ", lookahead " + std::to_string(lookahead));
                const Values values = settings(yrvaneId, { { "ceiling", ceiling },
                                                           { "input", 12.0f },
                                                           { "mix", mix },
                                                           { "lookahead", lookahead },
                                                           { "release", 5.0f } });
                const Signal signal = sine(1.0, 440.0, 9600) + noise(9600, 2, 3.0f) + sine(0.2, 50.0, 9600);
                const Rendered out = renderAt(sampleRate, signal, values);
                const float limit = static_cast<float>(gainOf(ceiling));
                EXPECT_LE(peakOf(out.left, 0, out.left.size()), limit * (1.0f + 1e-6f));
                EXPECT_LE(peakOf(out.right, 0, out.right.size()), limit * (1.0f + 1e-6f));
            }
}

TEST(Yrvane, AFullScaleSineComesOutAtTheCeiling)
{
    const Rendered out = renderAt(48000.0, sine(1.0, 1000.0, 48000), settings(yrvaneId, { { "ceiling", -3.0f } }));
    EXPECT_NEAR(decibelsOf(peakOf(out.left, 24000, 48000)), -3.0, 1e-3);
    EXPECT_NEAR(out.reduction.back(), 3.0, 1e-3);
}

TEST(Yrvane, MixZeroIsTheDelayedInputClippedToTheCeiling)
{
    const Signal signal = noise(9600, 3, 2.0f);
    const Rendered out = renderAt(44100.0, signal, settings(yrvaneId, { { "mix", 0.0f }, { "ceiling", -6.0f } }));
    const auto limit = static_cast<float>(gainOf(-6.0));
    const std::size_t latency = latencyAt(44100.0);
    for (std::size_t n = 0; n + latency < signal.size(); ++n)
        ASSERT_FLOAT_EQ(out.left[n + latency], std::clamp(signal[n], -limit, limit)) << "frame " << n;
}

TEST(Yrvane, AnIsolatedPeakPullsTheGainDownOneWindowAheadAndReleasesAfterIt)
{
    struct Case
    {
        double sampleRate;
        float lookahead;
        std::size_t window;
        float release;
    };
    // w = round-half-away(lookahead x rate / 1000), within 1..latency.
    const Case cases[] = { { 44100.0, 5.0f, 221, 100.0f },
                           { 44100.0, 0.1f, 4, 50.0f },
                           { 48000.0, 10.0f, 480, 300.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.sampleRate) + " Hz, lookahead " + std::to_string(c.lookahead));
        const std::size_t peakFrame = 1000;
        Signal signal = constant(0.0, static_cast<std::size_t>(c.sampleRate));
        signal[peakFrame] = 2.0f;
        const Rendered out = renderAt(
            c.sampleRate, signal,
            settings(yrvaneId, { { "ceiling", -1.0f }, { "lookahead", c.lookahead }, { "release", c.release } }));
        const std::size_t latency = latencyAt(c.sampleRate);
        const std::size_t drop = peakFrame + latency - c.window;
        EXPECT_EQ(out.reduction[drop - 1], 0.0f);
        // g(-1) / 2 = 0.4456: 7.02 dB at once.
        const double reduced = decibelsOf(2.0 / gainOf(-1.0));
        EXPECT_NEAR(out.reduction[drop], reduced, 1e-4);
        EXPECT_NEAR(out.reduction[peakFrame + latency], reduced, 1e-4);
        EXPECT_NEAR(out.left[peakFrame + latency], gainOf(-1.0), 1e-6);

        // The peak leaves the window after it has left the output; from there the gain recovers.
        std::vector<double> gain(out.reduction.size());
        for (std::size_t n = 0; n < gain.size(); ++n)
            gain[n] = gainOf(-out.reduction[n]);
        expectTimeMs(measuredTimeMs(gain, peakFrame + latency + 1, 1.0, c.sampleRate), c.release, 0.01, c.sampleRate);
    }
}

TEST(Yrvane, BeforePrepareItClipsAtTheCeilingAndKeepsItsMeter)
{
    DynamicsEngine engine(yrvaneId);
    EXPECT_EQ(engine.latencySamples(), 0);
    const Values values = settings(yrvaneId, { { "ceiling", -6.0f } });
    const auto limit = static_cast<float>(gainOf(-6.0));
    const float in[][2] = { { 2.0f, -3.0f }, { 0.25f, -0.25f }, { -0.6f, 0.49f } };
    for (const auto& frame : in)
    {
        float left = frame[0];
        float right = frame[1];
        engine.process(&left, &right, values.data());
        EXPECT_FLOAT_EQ(left, std::clamp(frame[0], -limit, limit));
        EXPECT_FLOAT_EQ(right, std::clamp(frame[1], -limit, limit));
        EXPECT_EQ(engine.gainReduction(), 0.0f);
    }
}

TEST(Yrvane, ASilentStartIsTheZerosOfTheDelayLine)
{
    const Signal signal = constant(0.9, 2000);
    const Rendered out = renderAt(48000.0, signal, settings(yrvaneId, { { "ceiling", 0.0f } }));
    for (std::size_t n = 0; n < latencyAt(48000.0); ++n)
        ASSERT_EQ(out.left[n], 0.0f) << "frame " << n;
    EXPECT_EQ(out.left[latencyAt(48000.0)], 0.9f);
}
} // namespace
