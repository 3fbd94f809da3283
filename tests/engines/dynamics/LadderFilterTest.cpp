// Wendrask (catalog id 19): the cutoff the input's level moves, the alias the doubled rate keeps out, the
// resonance that rings but never runs away, and stability at every control extreme and sample rate.
#include "DynamicsTestSupport.h"

#include "engines/dynamics/Ladder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using namespace dynamicstest;

constexpr std::int32_t wendraskId = 19;
const std::size_t second = static_cast<std::size_t>(rate);

// The left channel's gain at a small probe tone while the right channel holds a steady level: the follower
// reads the louder channel, each channel has its own ladder.
double probeGainDb(const Values& values, double probeHz, float heldLevel)
{
    DynamicsEngine engine(wendraskId);
    engine.prepare(rate, 512);
    const double probe = 1e-3;
    const Rendered out = render(engine, sine(probe, probeHz, second), constant(heldLevel, second), values.data());
    return decibelsOf(toneAmplitude(out.left, second - 9600, second, probeHz) / probe);
}

TEST(Wendrask, TheCutoffMovesByTrackingOctavesAtTheFollowersLevel)
{
    struct Case
    {
        float cutoff;
        float tracking;
        float level;
        float trackedCutoff; // what the ladder then sounds like without tracking
    };
    for (const Case c : { Case { 1000.0f, 4.0f, 1.0f, 16000.0f }, Case { 1000.0f, -4.0f, 1.0f, 62.5f },
                          Case { 2000.0f, 2.0f, 0.5f, 4000.0f }, Case { 2000.0f, -3.0f, 2.0f, 250.0f },
                          Case { 50.0f, -4.0f, 1.0f, 20.0f }, Case { 20000.0f, 0.0f, 1.0f, 19200.0f },
                          Case { 8000.0f, 4.0f, 1.0f, 19200.0f } })
    {
        SCOPED_TRACE("cutoff " + std::to_string(c.cutoff) + ", tracking " + std::to_string(c.tracking) + ", level "
                     + std::to_string(c.level));
        const Values tracked = settings(wendraskId, { { "cutoff", c.cutoff },
                                                      { "tracking", c.tracking },
                                                      { "drive", 0.0f },
                                                      { "resonance", 0.5f },
                                                      { "response", 5.0f } });
        const Values fixed = settings(wendraskId, { { "cutoff", c.trackedCutoff },
                                                    { "tracking", 0.0f },
                                                    { "drive", 0.0f },
                                                    { "resonance", 0.5f },
                                                    { "response", 5.0f } });
        for (const double probeHz : { 100.0, 1000.0, 5000.0 })
        {
            // Far above a low cutoff the probe sinks below what a float carries.
            const double expected = probeGainDb(fixed, probeHz, 0.0f);
            if (expected > -100.0)
                EXPECT_NEAR(probeGainDb(tracked, probeHz, c.level), expected, 0.01) << probeHz << " Hz";
        }
    }
}

TEST(Wendrask, SmallSignalsMeetFourOnePolesWithUnityGainAtDc)
{
    // Resonance 0, drive 0 dB: far below the cutoff the gain is 0 dB, at the cutoff four one-poles give
    // -12 dB, an octave above about -28 dB.
    const Values values = settings(wendraskId, { { "cutoff", 1000.0f }, { "resonance", 0.0f }, { "drive", 0.0f } });
    EXPECT_NEAR(probeGainDb(values, 20.0, 0.0f), 0.0, 0.01);
    EXPECT_NEAR(probeGainDb(values, 1000.0, 0.0f), -12.0, 0.3);
    EXPECT_NEAR(probeGainDb(values, 2000.0, 0.0f), 10.0 * std::log10(1.0 / std::pow(5.0, 4.0)), 0.5);
}

// The amplitude at each alias of a loud 7 kHz tone (its 5th, 7th and 13th harmonics fold to 13, 1 and 5 kHz at
// 48 kHz) relative to the tone's own, as power.
double aliasPower(const Signal& out, std::size_t first, std::size_t last)
{
    const double tone = toneAmplitude(out, first, last, 7000.0);
    double power = 0.0;
    for (const double alias : { 13000.0, 1000.0, 5000.0 })
        power += std::pow(toneAmplitude(out, first, last, alias) / tone, 2.0);
    return power;
}

TEST(Wendrask, TheDoubledRateAliasesLessThanTheSameLadderAtTheSampleRate)
{
    const float cutoff = 6000.0f, resonance = 0.3f, drive = 24.0f;
    const Signal tone = sine(0.8, 7000.0, second / 2);
    const Values values = settings(wendraskId, { { "cutoff", cutoff },
                                                 { "resonance", resonance },
                                                 { "drive", drive },
                                                 { "tracking", 0.0f },
                                                 { "output", 0.0f } });
    DynamicsEngine engine(wendraskId);
    engine.prepare(rate, 512);
    const Rendered doubled = render(engine, tone, values);

    // The same ladder, smoother and compensation stepped once per sample.
    duzazederu::dynamics::StereoLadder ladder;
    const auto tuning = duzazederu::dynamics::ladderTuning(cutoff, resonance, rate);
    Signal single(tone.size());
    double smoothed = 0.0;
    for (std::size_t n = 0; n < tone.size(); ++n)
    {
        const double u = tone[n] * gainOf(drive);
        smoothed += 0.65 * (duzazederu::firstOf(ladder.step(duzazederu::splat(u), tuning)) - smoothed);
        single[n] = static_cast<float>(smoothed * (1.0 + 0.5 * resonance));
    }
    const std::size_t first = second / 2 - 9600, last = second / 2;
    const double doubledDb = 10.0 * std::log10(aliasPower(doubled.left, first, last));
    const double singleDb = 10.0 * std::log10(aliasPower(single, first, last));
    EXPECT_LT(doubledDb, singleDb - 12.0) << "alias " << doubledDb << " dB against " << singleDb << " dB";
}

// The ladder exactly as its steps read, with the C library's tanh: two steps per frame on the midpoint and the
// current input times the drive gain, the smoother after each, the compensation; the cutoff held (no tracking).
Signal exactLadder(const Signal& in, double cutoff, double resonance, double drive)
{
    const double g = std::tan(pi * cutoff / (2.0 * rate));
    const double G = g / (1.0 + g), k = 3.95 * resonance, D = 1.0 + k * std::pow(G, 4.0);
    std::array<double, 4> s {};
    double previous = 0.0, smoothed = 0.0;
    Signal out(in.size());
    for (std::size_t n = 0; n < in.size(); ++n)
    {
        const double x = in[n];
        for (const double u : { 0.5 * (previous + x) * gainOf(drive), x * gainOf(drive) })
        {
            const double S = (G * G * G * s[0] + G * G * s[1] + G * s[2] + s[3]) / (1.0 + g);
            double stageInput = std::tanh((u - k * S) / D);
            for (double& state : s)
            {
                const double v = G * (std::tanh(stageInput) - std::tanh(state));
                const double y = state + v;
                state = y + v;
                stageInput = y;
            }
            smoothed += 0.65 * (stageInput - smoothed);
        }
        previous = x;
        out[n] = static_cast<float>(smoothed * (1.0 + 0.5 * resonance));
    }
    return out;
}

TEST(Wendrask, TheQuickTanhAndRearrangedStagesStayNinetyDecibelsBelowTheExactLadder)
{
    struct Case
    {
        float cutoff;
        float resonance;
        float drive;
    };
    // Noise, a tone swelling past full scale and its ring-out: soft and hard saturation and the resonance. The
    // differences measured here: -122 to -136 dB of the output's peak, -106 dB at 20 Hz, in both builds.
    Signal swell(24000);
    for (std::size_t n = 0; n < swell.size(); ++n)
        swell[n] = static_cast<float>(1.5 * n / swell.size() * std::sin(2.0 * pi * 220.0 * n / rate));
    const Signal programme = noise(12000, 3u, 0.5f) + swell + Signal(12000, 0.0f);
    for (const Case c : { Case { 3000.0f, 0.2f, 6.0f }, Case { 1000.0f, 0.0f, 0.0f }, Case { 200.0f, 0.9f, 12.0f },
                          Case { 19200.0f, 1.0f, 30.0f }, Case { 20.0f, 1.0f, 30.0f }, Case { 8000.0f, 0.7f, 18.0f } })
    {
        SCOPED_TRACE("cutoff " + std::to_string(c.cutoff) + ", resonance " + std::to_string(c.resonance) + ", drive "
                     + std::to_string(c.drive));
        const Signal exact = exactLadder(programme, c.cutoff, c.resonance, c.drive);
        // The build this processor runs and the baseline build, which rounds without fused multiply-adds.
        for (const bool baseline : { false, true })
        {
            DynamicsEngine engine(wendraskId);
            if (baseline)
                engine.useBaselineBuild();
            engine.prepare(rate, 512);
            const Rendered out = render(engine, programme,
                                        settings(wendraskId, { { "cutoff", c.cutoff },
                                                               { "resonance", c.resonance },
                                                               { "drive", c.drive },
                                                               { "tracking", 0.0f },
                                                               { "output", 0.0f } }));
            EXPECT_LT(largestDifferenceDb(out.left, exact), -90.0) << (baseline ? "baseline build" : "chosen build");
        }
    }
}

TEST(Wendrask, FullResonanceRingsStronglyButDiesAway)
{
    const Values values = settings(wendraskId, { { "cutoff", 1000.0f }, { "resonance", 1.0f }, { "drive", 0.0f } });
    // A small signal at the cutoff is lifted far above the passband (k = 3.95, just short of oscillation).
    EXPECT_GT(probeGainDb(values, 1000.0, 0.0f), probeGainDb(values, 20.0, 0.0f) + 20.0);
    // After a loud burst the ring decays to silence rather than sustaining itself.
    DynamicsEngine engine(wendraskId);
    engine.prepare(rate, 512);
    const Signal burst = noise(4800, 5u, 1.0f) + Signal(3 * second, 0.0f);
    const Rendered out = render(engine, burst, values);
    EXPECT_GT(peakOf(out.left, 4800 + 2400, 4800 + 4800), 0.01f);
    EXPECT_LT(peakOf(out.left, 2 * second, 3 * second), 1e-6f);
    EXPECT_EQ(peakOf(out.left, burst.size() - 480, burst.size()), 0.0f);
}

TEST(Wendrask, StaysFiniteAndBoundedAtEveryExtremeAndSampleRate)
{
    const std::vector<std::vector<std::pair<const char*, float>>> extremes {
        { { "cutoff", 20.0f }, { "resonance", 1.0f }, { "drive", 30.0f }, { "tracking", 4.0f }, { "response", 1.0f } },
        { { "cutoff", 20000.0f },
          { "resonance", 1.0f },
          { "drive", 30.0f },
          { "tracking", 4.0f },
          { "response", 1.0f },
          { "output", 12.0f } },
        { { "cutoff", 20000.0f },
          { "resonance", 0.0f },
          { "drive", 0.0f },
          { "tracking", -4.0f },
          { "response", 500.0f } },
        { { "cutoff", 20.0f }, { "resonance", 0.0f }, { "drive", 30.0f }, { "tracking", -4.0f }, { "output", -24.0f } },
        { { "cutoff", 5000.0f },
          { "resonance", 1.0f },
          { "drive", 0.0f },
          { "tracking", 4.0f },
          { "response", 500.0f },
          { "mix", 0.0f } },
    };
    // Loud noise, a full-scale step held, silence.
    const Signal programme = noise(8000, 9u, 1.0f) + constant(1.0, 8000) + Signal(8000, 0.0f);
    for (const double sr : { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0 })
        for (std::size_t e = 0; e < extremes.size(); ++e)
        {
            SCOPED_TRACE("rate " + std::to_string(sr) + ", extreme " + std::to_string(e));
            Values values = settings(wendraskId);
            for (const auto& [parameter, value] : extremes[e])
                values = changed(wendraskId, values, { { parameter, value } });
            DynamicsEngine engine(wendraskId);
            engine.prepare(sr, 512);
            const Rendered out = render(engine, programme, values);
            for (std::size_t n = 0; n < programme.size(); ++n)
                ASSERT_TRUE(std::isfinite(out.left[n]) && std::fabs(out.left[n]) < 8.0f)
                    << "frame " << n << ": " << out.left[n];
        }
}
} // namespace
