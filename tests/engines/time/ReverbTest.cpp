#include "TimeSignals.h"

#include "engines/time/ReverbAllPass.h"
#include "engines/time/TankTuning.h"
#include "engines/time/TimeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace
{
using duzazederu::TimeEngine;
using namespace timetest;

constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;
constexpr std::array<std::int32_t, 6> reverbIds { 31, 32, 33, 34, 35, 40 };

// Building blocks -------------------------------------------------------------------------------------

TEST(ReverbTankTuning, DecayGainsFallSixtyDecibelsOverTheDecayTime)
{
    struct Case
    {
        double baseMs;
        double scale;
        float decay;
        double sampleRate;
        double samples;
        double gain; // 10^(-3 * seconds / decay)
    };
    const Case cases[] = {
        { 23.0, 1.0, 0.15f, 48000.0, 1104.0, 0.34674 },  // the chamber's shortest line at the shortest decay
        { 23.0, 1.0, 0.15f, 96000.0, 2208.0, 0.34674 },  // the same time at another rate
        { 90.97, 1.0, 2.5f, 48000.0, 4366.56, 0.77774 }, // its longest line at the default decay
        { 23.0, 2.0, 12.0f, 44100.0, 2028.6, 0.97387 },  // twice the size at the longest decay
        { 108.0, 1.0, 2.5f, 48000.0, 5184.0, 0.74199 },  // the plate's left path
    };
    duzazederu::TankTuning tuning;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.baseMs << " ms x " << c.scale << " at " << c.decay << " s, "
                                        << c.sampleRate);
        tuning.update(&c.baseMs, 1, c.scale, c.decay, c.sampleRate);
        EXPECT_NEAR(tuning.milliseconds(0), c.baseMs * c.scale, 1.0e-12);
        EXPECT_NEAR(tuning.samples(0), c.samples, 1.0e-9);
        EXPECT_NEAR(tuning.gain(0), c.gain, 1.0e-5);
        EXPECT_EQ(tuning.gain(0), static_cast<float>(std::pow(10.0, -3.0 * c.samples / (c.decay * c.sampleRate))))
            << "the cached gain is the formula's value";
    }
}

// The all-pass answers an impulse with -c, then (1 - c^2) c^(m - 1) every D samples: a flat magnitude.
TEST(ReverbAllPassStage, IsAllPassAndFallsSilentAfterItsInput)
{
    const std::int32_t delay = 37;
    for (const float c : { 0.0f, 0.5f, 0.85f })
    {
        SCOPED_TRACE(c);
        duzazederu::ReverbLine line;
        line.resize(200);
        const duzazederu::ReverbLine::Tap tap = line.tap(delay);
        std::vector<float> response(40000);
        for (std::size_t n = 0; n < response.size(); ++n)
            response[n] = duzazederu::allPass(line, tap, c, n == 0 ? 1.0f : 0.0f);

        EXPECT_EQ(response[0], -c);
        for (int m = 1; m < 4; ++m)
            EXPECT_NEAR(response[static_cast<std::size_t>(m * delay)], (1.0 - c * c) * std::pow(c, m - 1), 1.0e-6);
        for (const double f : { 0.001, 0.013, 0.1, 0.25, 0.49 })
        {
            std::complex<double> h;
            for (std::size_t n = 0; n < response.size(); ++n)
                h += static_cast<double>(response[n]) * std::polar(1.0, -2.0 * pi * f * static_cast<double>(n));
            EXPECT_NEAR(std::abs(h), 1.0, 1.0e-5) << "at " << f << " of the rate";
        }
        const auto lastSample = std::find_if(response.rbegin(), response.rend(), [](float x) { return x != 0.0f; });
        EXPECT_GT(lastSample, response.rbegin() + 20000) << "the ringing ends in exact zeros";
    }
}

// Front end -------------------------------------------------------------------------------------------

// Responses of products whose networks stand still (no modulation) to an impulse: a pre-delay of 1 ms
// is exactly one millisecond of samples, and a pre-delay of 0 adds nothing to the network's own delay.
TEST(ReverbFrontEnd, PredelayDelaysTheWholeResponseByExactlyItsLength)
{
    struct Case
    {
        std::int32_t id;
        Settings settings;
        // The network's own delay: its first line's length, one frame less for a tap read after a write.
        double firstLineMs;
        long readAfterWrite;
    };
    const Case cases[] = {
        { 31, Settings(31, { { "mix", 1.0f } }), 23.0, 0 },                         // chamber line 0
        { 32, Settings(32, { { "modulation", 0.0f }, { "mix", 1.0f } }), 46.0, 1 }, // plate's right output tap
        { 35, Settings(35, { { "modulation", 0.0f }, { "mix", 1.0f } }), 41.0, 0 }, // comb 0
    };
    for (const double sampleRate : { 48000.0, 96000.0 })
    {
        const auto shift = static_cast<std::size_t>(sampleRate / 1000.0);
        for (Case c : cases)
        {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " at " << sampleRate);
            const std::size_t frames = static_cast<std::size_t>(0.3 * sampleRate);
            const Stereo direct = renderFresh(c.id, impulse(frames, 0), c.settings.set("predelay", 0.0f), sampleRate);
            const Stereo delayed = renderFresh(c.id, impulse(frames, 0), c.settings.set("predelay", 1.0f), sampleRate);

            EXPECT_EQ(firstSound(direct), std::lround(c.firstLineMs * 0.001 * sampleRate) - c.readAfterWrite);
            EXPECT_EQ(firstSound(delayed), firstSound(direct) + static_cast<long>(shift));
            for (std::size_t n = shift; n < frames; ++n)
            {
                ASSERT_EQ(delayed.left[n], direct.left[n - shift]) << "frame " << n;
                ASSERT_EQ(delayed.right[n], direct.right[n - shift]) << "frame " << n;
            }
        }
    }
}

TEST(ReverbFrontEnd, TailsEndInExactZeros)
{
    for (const std::int32_t id : reverbIds)
    {
        for (const bool atMaximum : { false, true })
        {
            SCOPED_TRACE(testing::Message() << "id " << id << (atMaximum ? ", every control at its maximum" : ""));
            Settings settings(id, { { "mix", 1.0f } });
            if (atMaximum)
                settings.allAtMaximum();
            settings.set("decay", 0.15f);
            const std::size_t frames = 9 * 48000;
            const Stereo out = renderFresh(id, noiseBurst(frames, 4800), settings);
            for (std::size_t n = 0; n < frames; ++n)
                ASSERT_TRUE(std::isfinite(out.left[n]) && std::isfinite(out.right[n])) << "frame " << n;
            EXPECT_GT(lastSound(out), 4800);
            EXPECT_LT(lastSound(out), static_cast<long>(frames - 48000)) << "silent for the last second";
        }
    }
}

// Decay ------------------------------------------------------------------------------------------------

// Reverberation time from the energy decay curve (the backward-integrated squared response of both
// channels): a least-squares line through the curve between -5 and -35 dB, extrapolated to -60 dB.
double measuredRt60(const Stereo& response, double sampleRate)
{
    const std::size_t frames = response.left.size();
    std::vector<double> remaining(frames);
    double energy = 0.0;
    for (std::size_t n = frames; n-- > 0;)
    {
        energy += static_cast<double>(response.left[n]) * response.left[n]
                  + static_cast<double>(response.right[n]) * response.right[n];
        remaining[n] = energy;
    }
    double sumX = 0.0, sumY = 0.0, sumXX = 0.0, sumXY = 0.0, count = 0.0;
    for (std::size_t n = 0; n < frames; ++n)
    {
        const double level = 10.0 * std::log10(remaining[n] / remaining[0]);
        if (level > -5.0)
            continue;
        if (level < -35.0)
            break;
        const double seconds = static_cast<double>(n) / sampleRate;
        sumX += seconds;
        sumY += level;
        sumXX += seconds * seconds;
        sumXY += seconds * level;
        count += 1.0;
    }
    const double slope = (count * sumXY - sumX * sumY) / (count * sumXX - sumX * sumX);
    return -60.0 / slope;
}

// The decay gains set each network's low-frequency decay to "decay". The damping filters, even at their
// highest corner, take a little more of the highs on every trip, so the broadband curve measured here
// falls somewhat faster (4 to 12 %). Hence the window of 85 % to 105 % of "decay". Settings that put extra delay inside
// the loops (the plate's and spring's all-pass coefficients), move the lines (modulation) or feed the pitch shifter
// back are off, so that the loop lengths are the nominal ones.
TEST(ReverbDecay, MeasuredReverberationTimeFollowsTheDecayControl)
{
    struct Case
    {
        std::int32_t id;
        Settings settings;
    };
    const Case cases[] = {
        { 31, Settings(31, { { "damping", 18000.0f }, { "predelay", 0.0f } }) },
        { 32,
          Settings(32,
                   { { "damping", 18000.0f }, { "predelay", 0.0f }, { "diffusion", 0.0f }, { "modulation", 0.0f } }) },
        { 33, Settings(33, { { "tone", 12000.0f }, { "dispersion", 0.0f } }) },
        { 34, Settings(34, { { "damping", 18000.0f }, { "predelay", 0.0f }, { "earlylate", 1.0f } }) },
        { 35, Settings(35, { { "damping", 18000.0f }, { "predelay", 0.0f }, { "modulation", 0.0f } }) },
        { 40, Settings(40, { { "damping", 18000.0f }, { "feedback", 0.0f } }) },
    };
    for (Case c : cases)
    {
        for (const float decay : { 1.0f, 4.0f })
        {
            SCOPED_TRACE(testing::Message() << "id " << c.id << ", decay " << decay << " s");
            const auto frames = static_cast<std::size_t>((2.5 * decay + 0.5) * rate);
            c.settings.set("decay", decay).set("mix", 1.0f);
            const double measured = measuredRt60(renderFresh(c.id, impulse(frames, 0), c.settings), rate);
            EXPECT_GT(measured, 0.85 * decay);
            EXPECT_LT(measured, 1.05 * decay);
        }
    }
}

// The same measure in the octave around 500 Hz, of the response filtered by a band-pass (Q 1.4).
double midBandRt60(const Stereo& response, double sampleRate)
{
    const double w = 2.0 * pi * 500.0 / sampleRate;
    const double alpha = std::sin(w) / (2.0 * 1.4);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0;
    const double a1 = -2.0 * std::cos(w) / a0;
    const double a2 = (1.0 - alpha) / a0;
    const auto filtered = [&](const std::vector<float>& x) {
        std::vector<float> y(x.size());
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (std::size_t n = 0; n < x.size(); ++n)
        {
            const double v = b0 * (x[n] - x2) - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x[n];
            y2 = y1;
            y1 = v;
            y[n] = static_cast<float>(v);
        }
        return y;
    };
    return measuredRt60({ filtered(response.left), filtered(response.right) }, sampleRate);
}

// The plate's decay all-passes and the springs' dispersion all-passes sit inside their loops and hold the
// signal there: the decay gains count them in, so that with the damping open the mid band falls 60 dB in
// "decay" (within 10 %) at any diffusion or dispersion and any rate. Below 1 s the plate's decay all-passes
// ring on by themselves for longer than "decay" when its diffusion is high (at 0.7 a 29 ms all-pass alone
// takes 0.56 s to fall 60 dB, at 0.8 0.9 s), so the shortest decays are checked at lower diffusions. The
// springs lose a little of the mid band on each of their 25 trips a second (interpolated reads, the tone
// filter even at its highest corner), which takes their mid band 10 % short at 8 s and 12 % at 12 s
// (44.1 kHz): their checks end at 6 s.
TEST(ReverbDecay, PlateAndSpringMidBandFollowsTheDecayControlThroughTheirAllPasses)
{
    struct Case
    {
        std::int32_t id;
        const char* allPasses;
        float coefficient;
        std::vector<float> decays;
    };
    const Case cases[] = {
        { 32, "diffusion", 0.5f, { 0.5f, 2.5f, 12.0f } },  { 32, "diffusion", 0.7f, { 1.0f, 12.0f } },
        { 32, "diffusion", 0.8f, { 2.5f, 12.0f } },        { 33, "dispersion", 0.0f, { 0.5f, 6.0f } },
        { 33, "dispersion", 0.65f, { 0.5f, 2.5f, 6.0f } }, { 33, "dispersion", 0.85f, { 1.0f, 6.0f } },
    };
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const Case& c : cases)
        {
            for (const float decay : c.decays)
            {
                SCOPED_TRACE(testing::Message() << "id " << c.id << ", " << c.allPasses << " " << c.coefficient
                                                << ", decay " << decay << " s at " << sampleRate);
                Settings settings(c.id, { { c.allPasses, c.coefficient }, { "decay", decay }, { "mix", 1.0f } });
                settings.set(c.id == 32 ? "damping" : "tone", c.id == 32 ? 18000.0f : 12000.0f);
                Stereo in = impulse(static_cast<std::size_t>((1.5 * decay + 0.5) * sampleRate), 0);
                in.right[0] = 1.0f;
                const double measured = midBandRt60(renderFresh(c.id, in, settings, sampleRate), sampleRate);
                EXPECT_NEAR(measured / decay, 1.0, 0.1);
            }
        }
    }
}

// The plate's and the comb bank's modulated reads and the pitch-fed reverb's shifter move read positions
// with time; with their motion off, the networks are time-invariant: an impulse 3000 frames later brings
// the same response 3000 frames later, while with motion on it does not.
TEST(ReverbMotion, ReadsStandStillExactlyWhenTheirMotionIsOff)
{
    struct Case
    {
        std::int32_t id;
        const char* motion;
        float on;
    };
    const Case cases[] = {
        { 32, "modulation", 1.0f }, { 35, "modulation", 1.0f }, { 40, "shift", 12.0f }, { 40, "shift", -7.0f }
    };
    const std::size_t later = 3000;
    const std::size_t frames = 30000;
    for (const Case& c : cases)
    {
        for (const float amount : { 0.0f, c.on })
        {
            SCOPED_TRACE(testing::Message() << "id " << c.id << ", " << c.motion << " " << amount);
            const Settings settings(c.id, { { c.motion, amount }, { "mix", 1.0f } });
            const Stereo early = renderFresh(c.id, impulse(frames, 0), settings);
            const Stereo late = renderFresh(c.id, impulse(frames, 0, later), settings);
            bool same = true;
            for (std::size_t n = later; n < frames && same; ++n)
                same = late.left[n] == early.left[n - later] && late.right[n] == early.right[n - later];
            EXPECT_EQ(same, amount == 0.0f);
        }
    }
}

// Networks ---------------------------------------------------------------------------------------------

// With "earlylate" 0 the room is its six image taps: tap n, weight 0.24 - 0.025 n, is read from the
// pre-delay lines at (3.1 + 4.7 n) S + P ms for the left sum and 1.7 S ms later for the right sum,
// alternating between the lines. Read after this frame's input went in, a tap of d samples sounds
// d - 1 frames after the input, spread over its two neighbouring frames by the linear interpolation.
TEST(ReverbRoom, EarlyTapsAloneWithEarlyLateAtZero)
{
    struct Case
    {
        float size;
        float predelay;
    };
    const Case cases[] = { { 1.0f, 0.0f }, { 1.0f, 15.0f }, { 0.3f, 2.0f }, { 2.0f, 200.0f } };
    for (const Case& c : cases)
    {
        for (const int channel : { 0, 1 })
        {
            SCOPED_TRACE(testing::Message()
                         << "size " << c.size << ", predelay " << c.predelay << ", channel " << channel);
            const std::size_t frames = 14000;
            const Stereo out = renderFresh(34, impulse(frames, channel),
                                           Settings(34, { { "size", c.size },
                                                          { "predelay", c.predelay },
                                                          { "earlylate", 0.0f },
                                                          { "width", 1.0f },
                                                          { "mix", 1.0f } }));
            Stereo expected = silence(frames);
            for (int n = 0; n < 6; ++n)
            {
                const double base = 3.1 + 4.7 * n;
                const double weight = 0.24 - 0.025 * n;
                // Even taps read the line on the sum's own side, odd taps the line across.
                const bool reachesLeft = (n % 2 == 0) == (channel == 0);
                const double ms = (reachesLeft ? base : base + 1.7) * c.size + c.predelay;
                const double arrival = ms * 0.001 * rate - 1.0;
                std::vector<float>& side = reachesLeft ? expected.left : expected.right;
                const auto before = static_cast<std::size_t>(std::floor(arrival));
                side[before] += static_cast<float>(weight * (1.0 - (arrival - static_cast<double>(before))));
                side[before + 1] += static_cast<float>(weight * (arrival - static_cast<double>(before)));
            }
            if (c.size == 1.0f && c.predelay == 0.0f && channel == 0)
            {
                // The first tap, 3.1 ms = 148.8 samples, read after the write: centred 147.8 frames late.
                EXPECT_NEAR(out.left[147], 0.2 * 0.24, 1.0e-6);
                EXPECT_NEAR(out.left[148], 0.8 * 0.24, 1.0e-6);
            }
            for (std::size_t n = 0; n < frames; ++n)
            {
                ASSERT_NEAR(out.left[n], expected.left[n], 2.0e-7) << "frame " << n;
                ASSERT_NEAR(out.right[n], expected.right[n], 2.0e-7) << "frame " << n;
            }
        }
    }
}

TEST(ReverbPitchFed, WithoutShiftOrShimmerFeedbackItIsTheChamberWithoutPredelay)
{
    const Stereo input = noiseBurst(60000, 6000);
    for (const float size : { 0.5f, 1.0f, 1.7f })
    {
        SCOPED_TRACE(size);
        const Settings chamber(31, { { "size", size },
                                     { "decay", 1.7f },
                                     { "predelay", 0.0f },
                                     { "damping", 9000.0f },
                                     { "diffusion", 0.65f },
                                     { "width", 1.4f },
                                     { "mix", 0.8f } });
        const Settings pitchFed(40, { { "shift", 0.0f },
                                      { "decay", 1.7f },
                                      { "feedback", 0.0f },
                                      { "damping", 9000.0f },
                                      { "size", size },
                                      { "width", 1.4f },
                                      { "mix", 0.8f } });
        expectIdentical(renderFresh(40, input, pitchFed), renderFresh(31, input, chamber));
    }
}

// The shifter sweeps its taps through a 60 ms window at the rate that raises the pitch by "shift"; fed
// back into the tank, an octave up puts energy at twice the input's frequency into the tail.
TEST(ReverbPitchFed, OctaveShimmerAddsTheOctaveAboveToTheTail)
{
    const double tone = 600.0;
    const std::size_t burst = 24000;
    Stereo input = silence(4 * burst);
    for (std::size_t n = 0; n < burst; ++n)
        input.left[n] = input.right[n] =
            static_cast<float>(0.5 * std::sin(2.0 * pi * tone * static_cast<double>(n) / rate));

    const auto octaveOverFundamental = [&](float feedback) {
        const Stereo out =
            renderFresh(40, input, Settings(40, { { "shift", 12.0f }, { "feedback", feedback }, { "mix", 1.0f } }));
        std::complex<double> fundamental, octave;
        for (std::size_t n = burst + 2400; n < 2 * burst; ++n)
        {
            const double t = static_cast<double>(n) / rate;
            fundamental += static_cast<double>(out.left[n]) * std::polar(1.0, -2.0 * pi * tone * t);
            octave += static_cast<double>(out.left[n]) * std::polar(1.0, -4.0 * pi * tone * t);
        }
        return std::abs(octave) / std::abs(fundamental);
    };
    EXPECT_LT(octaveOverFundamental(0.0f), 0.01) << "a linear network adds no new frequencies";
    EXPECT_GT(octaveOverFundamental(0.8f), 0.3);
}

// Left alone, either input or both halves: the spring hears only 0.3 (inL + inR), and mixes its three
// waveguides to the sides with the weights (0.5, -0.25, 0.5) and (-0.25, 0.5, 0.5).
TEST(ReverbSpring, HearsTheMonoSumAndWeighsItsWaveguidesPerSide)
{
    const Settings settings(33, { { "tension", 0.5f }, { "width", 1.0f }, { "mix", 1.0f } });
    const std::size_t frames = 12000;
    Stereo split = silence(frames);
    split.left[0] = split.right[0] = 0.5f;
    const Stereo fromLeft = renderFresh(33, impulse(frames, 0), settings);
    expectIdentical(renderFresh(33, impulse(frames, 1), settings), fromLeft);
    expectIdentical(renderFresh(33, split, settings), fromLeft);

    // At tension 0.5 the waveguides are 31, 44 and 57 ms long: until the second one speaks, only the
    // first is heard, at +0.5 on the left and -0.25 on the right.
    const long first = firstSound(fromLeft);
    EXPECT_NEAR(static_cast<double>(first), 0.031 * rate, 1.0);
    double energy = 0.0;
    for (std::size_t n = static_cast<std::size_t>(first); n < static_cast<std::size_t>(0.044 * rate) - 1; ++n)
    {
        ASSERT_NEAR(fromLeft.right[n], -0.5f * fromLeft.left[n], 1.0e-7f) << "frame " << n;
        energy += static_cast<double>(fromLeft.left[n]) * fromLeft.left[n];
    }
    EXPECT_GT(energy, 1.0e-4) << "the first waveguide is heard";
}
} // namespace
