// The tonewheel organ heard at its output: each drawbar's wheel and gain, the shared wheels that keep every key
// in phase with the others, the percussion's harmonic and decay, the bend that moves every wheel, and silence
// where nothing is pulled.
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

const char* const drawbars[] = { "draw16", "draw513", "draw8",   "draw4", "draw223",
                                 "draw2",  "draw135", "draw113", "draw1" };
// Each drawbar's wheel in semitones from the key.
const int drawbarSemitones[] = { -12, 7, 0, 12, 19, 24, 28, 31, 36 };

// The organ with every drawbar in, no percussion, leakage or rotary, a fast attack, full sustain and unity
// output: after the attack a centred key's left output is its wheels' sum times 0.23 velocity sqrt(1/2) 0.35.
Player plainOrgan()
{
    Player player(yelvardId);
    for (const char* drawbar : drawbars)
        player.set(drawbar, 0.0f);
    player.set("percussion", 0.0f).set("leakage", 0.0f).set("depth", 0.0f).set("output", 0.0f);
    player.set("attack", 0.001f).set("sustain", 1.0f);
    return player;
}

constexpr double centredVoiceScale = 0.23 * 0.70710677 * 0.35;

// Each drawbar alone sounds its wheel: the key's fundamental for 8', the other footages at their tempered
// intervals, and at 8 a sine of 0.23 (unity drawbar gain) before the output stage.
TEST(YelvardOrgan, EachDrawbarAloneSoundsItsWheel)
{
    for (std::size_t b = 0; b < std::size(drawbars); ++b)
    {
        for (const std::int32_t note : { 28, 45, 69, 96 })
        {
            SCOPED_TRACE(std::string(drawbars[b]) + ", note " + std::to_string(note));
            Player player = plainOrgan();
            player.set(drawbars[b], 8.0f);
            player->noteOn(note, 1.0f);
            const std::vector<float> out = slice(player.render(48000).left, 2400, 48000);
            const double expected = equalTempered(note + drawbarSemitones[b]);
            EXPECT_NEAR(zeroCrossingFrequency(out, rate) / expected, 1.0, 2.0e-5);
            const double amplitude = *std::max_element(out.begin(), out.end());
            EXPECT_NEAR(amplitude / centredVoiceScale, 1.0, 2.0e-3);
        }
    }
}

// g(d) = 10^(0.15 (d - 8)), times d below 1: 3 dB a step, the last step fading linearly.
TEST(YelvardOrgan, DrawbarStepsAreThreeDecibelsAndTheLastFadesLinearly)
{
    const auto amplitude = [](float setting) {
        Player player = plainOrgan();
        player.set("draw8", setting);
        player->noteOn(57, 1.0f);
        const std::vector<float> out = slice(player.render(9600).left, 2400, 9600);
        return static_cast<double>(*std::max_element(out.begin(), out.end()));
    };
    const double full = amplitude(8.0f);
    for (const float setting : { 7.0f, 4.0f, 1.0f, 0.5f, 0.1f })
    {
        SCOPED_TRACE("drawbar " + std::to_string(setting));
        const double expected = std::pow(10.0, 0.15 * (setting - 8.0)) * std::min(setting, 1.0f);
        EXPECT_NEAR(amplitude(setting) / full / expected, 1.0, 2.0e-3);
    }
    EXPECT_EQ(amplitude(0.0f), 0.0);
}

// Keys 60 and 72 with 8' and 4' share the wheel of note 72 (60's 4', 72's 8'): the second key, struck 1234 samples
// later, joins wheels that have been turning since preparation, so the output is the sum of the wheels' sines at their
// common phases, sin(2 pi f t), and not of oscillators started at each key.
TEST(YelvardOrgan, KeysSharingAWheelShareItsPhase)
{
    Player player = plainOrgan();
    player.set("draw8", 8.0f).set("draw4", 8.0f);
    player->noteOn(60, 1.0f);
    const std::vector<float> early = player.render(1234).left;
    player->noteOn(72, 1.0f);
    const std::vector<float> late = player.render(9600).left;
    double worst = 0.0;
    for (std::size_t n = 100; n < late.size(); ++n)
    {
        const double t = static_cast<double>(n + early.size()) / rate;
        const auto wheel = [t](int note) { return std::sin(2.0 * pi * equalTempered(note) * t); };
        const double expected = (wheel(60) + wheel(72) + wheel(72) + wheel(84)) * centredVoiceScale;
        worst = std::max(worst, std::fabs(late[n] - expected));
    }
    EXPECT_LT(worst, 1.0e-5);
}

// Percussion on the third harmonic (wheel +19) from "percharm" 2.5 up, on the second (+12) below, decaying as
// exp(-t / percdecay) from every key's strike.
TEST(YelvardOrgan, PercussionSoundsItsHarmonicAndDecays)
{
    const struct
    {
        float harmonic;
        int semitones;
    } cases[] = { { 2.0f, 12 }, { 2.4f, 12 }, { 2.5f, 19 }, { 3.0f, 19 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("percharm " + std::to_string(c.harmonic));
        Player player = plainOrgan();
        player.set("percussion", 1.0f).set("percharm", c.harmonic).set("percdecay", 0.2f);
        player->noteOn(45, 1.0f);
        const std::vector<float> out = player.render(24000).left;
        const double expected = equalTempered(45 + c.semitones);
        EXPECT_NEAR(zeroCrossingFrequency(slice(out, 2400, 9600), rate) / expected, 1.0, 1.0e-4);
        const std::vector<double> amplitude = sineAmplitude(out, 2.0 * pi * expected / rate);
        EXPECT_NEAR(0.2 / std::log(amplitude[4800] / amplitude[14400]) / 0.2, 1.0, 0.01);
    }
}

// With every drawbar, the percussion and the leakage at 0, held keys make no sound at all.
TEST(YelvardOrgan, NothingPulledIsSilence)
{
    Player player = plainOrgan();
    player.set("depth", 1.0f);
    for (const std::int32_t note : { 36, 60, 61, 84, 127 })
        player->noteOn(note, 1.0f);
    for (const float x : player.render(4800).left)
        ASSERT_EQ(x, 0.0f);
}

// A bend of +12 moves every wheel an octave; a wheel bent to 0.45 sr or above falls silent.
TEST(YelvardOrgan, TheBendMovesEveryWheelAndSilencesThoseAboveTheLimit)
{
    Player octave = plainOrgan();
    octave.set("draw16", 8.0f);
    octave->setPitchBend(12.0);
    octave->noteOn(57, 1.0f);
    EXPECT_NEAR(zeroCrossingFrequency(slice(octave.render(24000).left, 2400, 24000), rate) / equalTempered(57.0), 1.0,
                2.0e-5);

    // Key 100's 1' wheel is note 136, 20.9 kHz: below 0.45 sr at 48 kHz, and 22.1 kHz a semitone up.
    for (const double bend : { 0.0, 1.0 })
    {
        Player player = plainOrgan();
        player.set("draw1", 8.0f);
        player->setPitchBend(bend);
        player->noteOn(100, 1.0f);
        const Stereo out = player.render(2400);
        const float loudest = *std::max_element(out.left.begin(), out.left.end());
        if (bend == 0.0)
            EXPECT_GT(loudest, 0.01f);
        else
            EXPECT_EQ(loudest, 0.0f);
    }
}
} // namespace
