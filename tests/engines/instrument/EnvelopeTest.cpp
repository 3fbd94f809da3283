// Attack, decay, sustain and release measured from the output against their settings. The voice is the
// FM synthesiser with its modulators silenced, a pure sine whose amplitude is read sample by sample.
#include "InstrumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using namespace instrumenttest;

struct EnvelopeCase
{
    float attack;
    float decay;
    float sustain;
    float release;
};

const EnvelopeCase envelopeCases[] = {
    { 0.05f, 0.2f, 0.5f, 0.1f },
    { 0.3f, 1.0f, 0.25f, 0.6f },
    { 0.02f, 0.05f, 0.8f, 1.5f },
    { 0.1f, 0.4f, 0.0f, 0.3f },
};

constexpr int note = 69;
constexpr float ratio = 4.0f; // 1760 Hz: many cycles per millisecond
constexpr float velocity = 0.9f;

// Seconds from the start of the range until the amplitude first reaches (or, falling, first drops to)
// the threshold.
double timeToReach(const std::vector<double>& amplitude, std::size_t begin, std::size_t end, double threshold,
                   bool rising)
{
    for (std::size_t n = begin; n < end; ++n)
        if (rising ? amplitude[n] >= threshold : amplitude[n] <= threshold)
            return static_cast<double>(n - begin) / rate;
    return -1.0;
}

const double w = 2.0 * pi * equalTempered(note) * ratio / rate;

Player sineVoice()
{
    Player player(varniskId);
    player.set("index2", 0.0f).set("index3", 0.0f).set("index4", 0.0f).set("feedback", 0.0f).set("algorithm", 0.0f);
    player.set("ratio1", ratio);
    return player;
}

// The amplitude of the held note at envelope level 1: a short attack into a full sustain.
double fullLevelAmplitude()
{
    Player player = sineVoice();
    player.set("attack", 0.001f).set("sustain", 1.0f);
    player->noteOn(note, velocity);
    return sineAmplitude(player.render(4800).left, w)[4000];
}

class EnvelopeTimes : public testing::TestWithParam<EnvelopeCase>
{
};

TEST_P(EnvelopeTimes, MatchTheSettings)
{
    const EnvelopeCase c = GetParam();
    Player player = sineVoice();
    player.set("attack", c.attack).set("decay", c.decay).set("sustain", c.sustain).set("release", c.release);

    const double held = c.attack + 3.0 * c.decay + 0.2;
    const auto heldFrames = static_cast<std::size_t>(held * rate);
    player->noteOn(note, velocity);
    Stereo out = player.render(heldFrames);
    player->noteOff(note);
    const Stereo tail = player.render(static_cast<std::size_t>((c.release * 1.5 + 0.1) * rate));
    out.left.insert(out.left.end(), tail.left.begin(), tail.left.end());

    const std::vector<double> amplitude = sineAmplitude(out.left, w);
    const double peak = fullLevelAmplitude();

    // Attack: linear, half way at A / 2 and full at A.
    EXPECT_NEAR(timeToReach(amplitude, 1, heldFrames, 0.5 * peak, true), c.attack / 2.0, 0.01 * c.attack + 2.0 / rate);
    EXPECT_NEAR(timeToReach(amplitude, 1, heldFrames, 0.999 * peak, true), c.attack, 0.01 * c.attack + 2.0 / rate);

    // Decay: the distance to the sustain level shrinks by e^-6 over D, so by 1/e at D / 6.
    const auto peakFrame = static_cast<std::size_t>(c.attack * rate);
    const double sustainLevel = c.sustain * peak;
    const double timeConstant =
        timeToReach(amplitude, peakFrame, heldFrames, sustainLevel + (peak - sustainLevel) / std::exp(1.0), false);
    EXPECT_NEAR(timeConstant, c.decay / 6.0, 0.01 * c.decay + 2.0 / rate);

    // Sustain: the level the settings ask for, reached in full.
    EXPECT_NEAR(amplitude[heldFrames - 100] / peak, c.sustain, 2.0e-5);

    // Release: down by e^-9 (78 dB) over R; 60 dB takes R ln(1000) / 9.
    if (c.sustain > 0.0f)
    {
        const double fall = timeToReach(amplitude, heldFrames, amplitude.size(), sustainLevel * 1.0e-3, false);
        EXPECT_NEAR(fall * 9.0 / std::log(1000.0), c.release, 0.01 * c.release + 2.0 / rate);
    }
    // The faded voice is freed.
    EXPECT_FALSE(player->voice(0).sounding());
}

INSTANTIATE_TEST_SUITE_P(Settings, EnvelopeTimes, testing::ValuesIn(envelopeCases),
                         [](const testing::TestParamInfo<EnvelopeCase>& info) {
    return "case" + std::to_string(info.index);
});

// A decay settles on the sustain level even when its last steps are too small to move the level,
// and from then on the sustain control is followed at once.
TEST(EnvelopeSustain, DecaySettlesAndAMovingSustainIsFollowedAtOnce)
{
    for (const float decayTime : { 0.35f, 2.0f, 12.0f })
    {
        SCOPED_TRACE("decay " + std::to_string(decayTime) + " s");
        Player player = sineVoice();
        player.set("decay", decayTime).set("sustain", 0.7f);
        player->noteOn(note, velocity);
        player.render(static_cast<std::size_t>(decayTime * rate));
        int frames = 0;
        while (player->voice(0).stage != 3 && frames < static_cast<int>(decayTime * rate))
            frames += static_cast<int>(player.render(480).left.size());
        EXPECT_EQ(player->voice(0).stage, 3);

        const double peak = fullLevelAmplitude();
        EXPECT_NEAR(sineAmplitude(player.render(64).left, w)[32] / peak, 0.7, 1.0e-5);
        player.set("sustain", 0.2f);
        // Within a few samples: only the output smoother stands between the level and the output.
        EXPECT_NEAR(sineAmplitude(player.render(64).left, w)[12] / peak, 0.2, 1.0e-5);
    }
}

// The output scales with velocity and with the "output" level, and a velocity above 1 plays at 1.
TEST(EnvelopeLevels, VelocityAndOutputLevelScaleTheVoice)
{
    const auto sustainAmplitude = [](float noteVelocity, float outputDb) {
        Player player(varniskId);
        player.set("index2", 0.0f).set("index3", 0.0f).set("index4", 0.0f).set("feedback", 0.0f);
        player.set("sustain", 1.0f).set("output", outputDb);
        player->noteOn(note, noteVelocity);
        const Stereo out = player.render(9600);
        const std::vector<double> amplitude =
            sineAmplitude(slice(out.left, 4800, 9600), 2.0 * pi * equalTempered(note) / rate);
        return amplitude[2400];
    };
    const double reference = sustainAmplitude(1.0f, 0.0f);
    EXPECT_NEAR(sustainAmplitude(0.5f, 0.0f) / reference, 0.5, 1.0e-4);
    EXPECT_NEAR(sustainAmplitude(1.0f, -12.0f) / reference, std::pow(10.0, -12.0 / 20.0), 1.0e-4);
    EXPECT_EQ(sustainAmplitude(1.5f, 0.0f), reference);
}
} // namespace
