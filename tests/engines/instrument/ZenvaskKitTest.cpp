// The drum kit heard at its output: which notes strike which drum, the pitched drums' frequencies and the kit
// pitch, the open hat choked by the closed and pedal hats, hits that ignore note-offs, and the "tail" and
// "decay" controls setting how long a drum rings and when its voice ends.
#include "InstrumentTestSupport.h"

#include "engines/instrument/DrumMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using namespace instrumenttest;
using duzazederu::instrument::voiceCount;

double peak(const Stereo& out)
{
    double largest = 0.0;
    for (std::size_t n = 0; n < out.left.size(); ++n)
        largest = std::max(
            { largest, std::fabs(static_cast<double>(out.left[n])), std::fabs(static_cast<double>(out.right[n])) });
    return largest;
}

double rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (const float v : x)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

std::size_t soundingVoices(Player& player)
{
    std::size_t count = 0;
    for (std::size_t slot = 0; slot < voiceCount; ++slot)
        count += player->voice(slot).sounding() ? 1 : 0;
    return count;
}

// The General MIDI percussion map as the kit plays it: -1 for the notes it ignores.
int expectedKind(std::int32_t note)
{
    switch (note)
    {
        case 35:
        case 36: return 0; // kick
        case 37:
        case 38:
        case 40: return 1; // snare
        case 42:
        case 44: return 2; // closed and pedal hi-hat
        case 46: return 3; // open hi-hat
        case 39: return 4; // clap
        case 41:
        case 43:
        case 45:
        case 47:
        case 48:
        case 50: return 5; // toms
        case 49:
        case 51:
        case 52:
        case 53:
        case 55:
        case 57:
        case 59: return 6; // cymbals and ride bell
        case 56: return 7; // cowbell
        default: return -1;
    }
}

TEST(ZenvaskKit, MappedNotesStrikeTheirDrumAndEveryOtherNotePlaysNothing)
{
    for (std::int32_t note = 0; note < 128; ++note)
    {
        SCOPED_TRACE("note " + std::to_string(note));
        Player player(zenvaskId);
        player->noteOn(note, 1.0f);
        const Stereo out = player.render(2400);
        const int kind = expectedKind(note);
        if (kind < 0)
        {
            EXPECT_EQ(soundingVoices(player), 0u);
            EXPECT_EQ(peak(out), 0.0);
        }
        else
        {
            ASSERT_EQ(soundingVoices(player), 1u);
            EXPECT_EQ(player->voice(0).drumKind, kind);
            EXPECT_GT(peak(out), 1.0e-3);
        }
    }
}

// The strongest spectral line between 15 Hz and 1 kHz, from 0.2 s on, once the sweeps have settled.
double strongestLine(const std::vector<float>& x)
{
    constexpr std::size_t length = 16384;
    const std::vector<double> power = powerSpectrum(slice(x, 9600, 9600 + length));
    std::size_t best = 0;
    for (std::size_t bin = 5; bin < 342; ++bin)
        if (power[bin] > power[best])
            best = bin;
    return static_cast<double>(best) * rate / length;
}

// Kick at 48 Hz, snare body at 180 Hz and toms at their note a minor third up (440 2^((note + 3 - 69) / 12)),
// all doubled by "pitch" +12.
TEST(ZenvaskKit, PitchedDrumsRingAtTheirFrequenciesAndTheKitPitchMovesThemAll)
{
    const struct
    {
        std::int32_t note;
        double frequency;
    } drums[] = { { 36, 48.0 },
                  { 38, 180.0 },
                  { 41, equalTempered(44.0) },
                  { 45, equalTempered(48.0) },
                  { 50, equalTempered(53.0) } };
    constexpr double binWidth = rate / 16384.0;
    for (const auto& drum : drums)
    {
        for (const float semitones : { 0.0f, 12.0f, -12.0f })
        {
            SCOPED_TRACE("note " + std::to_string(drum.note) + ", pitch " + std::to_string(semitones));
            Player player(zenvaskId);
            player.set("pitch", semitones).set("tone", 0.0f).set("tail", 2.0f);
            player->noteOn(drum.note, 1.0f);
            const double expected = drum.frequency * std::pow(2.0, semitones / 12.0);
            EXPECT_NEAR(strongestLine(player.render(9600 + 16384).left), expected, binWidth);
        }
    }
}

TEST(ZenvaskKit, ClosedAndPedalHatsChokeTheOpenHatAndNothingElse)
{
    for (const std::int32_t closing : { 42, 44 })
    {
        SCOPED_TRACE("note " + std::to_string(closing));
        Player check(zenvaskId);
        check->noteOn(46, 1.0f);
        check->noteOn(49, 1.0f);
        check->noteOn(closing, 1.0f);
        // The open hat's voice is gone, the cymbal rings on beside the closed hat.
        ASSERT_EQ(soundingVoices(check), 2u);
        EXPECT_EQ(check->voice(0).drumKind, 2);
        EXPECT_EQ(check->voice(1).drumKind, 6);

        // Heard: the open hat ringing on, and cut short by the closed hat 50 ms in.
        const auto hatsOnly = [&](bool close) {
            Player player(zenvaskId);
            player->noteOn(46, 1.0f);
            player.render(2400);
            if (close)
                player->noteOn(closing, 1.0f);
            return player.render(24000);
        };
        const Stereo open = hatsOnly(false);
        const Stereo choked = hatsOnly(true);
        // 0.3 s on the open hat has fallen by e^(-0.3 / 0.39), the closed hat by e^(-0.3 / 0.054).
        EXPECT_LT(rms(slice(choked.left, 14400, 24000)), 0.01 * rms(slice(open.left, 14400, 24000)));
    }
}

TEST(ZenvaskKit, ANoteOffLeavesTheDrumRingingToItsEnd)
{
    for (const std::int32_t note : { 36, 38, 39, 46, 49, 56 })
    {
        SCOPED_TRACE("note " + std::to_string(note));
        const auto play = [&](bool release) {
            Player player(zenvaskId);
            player->noteOn(note, 0.8f);
            player.render(480);
            if (release)
            {
                player->noteOff(note);
                player->noteOn(note, 0.0f);
            }
            return player.render(24000);
        };
        const Stereo held = play(false);
        const Stereo released = play(true);
        EXPECT_EQ(held.left, released.left);
        EXPECT_EQ(held.right, released.right);
    }
}

// The kick's body, a sine at 48 Hz, falls as exp(-t / (0.65 L)) with L = (tail + 0.5) decay.
TEST(ZenvaskKit, TailAndDecaySetTheLengthOfTheDrum)
{
    const struct
    {
        float tail;
        float decay;
    } cases[] = { { 0.05f, 0.6f }, { 0.5f, 0.6f }, { 2.0f, 0.6f }, { 1.0f, 1.5f } };
    const double w = 2.0 * pi * 48.0 / rate;
    for (const auto& c : cases)
    {
        SCOPED_TRACE("tail " + std::to_string(c.tail) + ", decay " + std::to_string(c.decay));
        Player player(zenvaskId);
        player.set("tail", c.tail).set("decay", c.decay).set("tone", 0.0f);
        player->noteOn(36, 1.0f);
        const std::vector<double> amplitude = sineAmplitude(player.render(24000).left, w);
        const double tau = 0.65 * (c.tail + 0.5) * c.decay;
        const double measured = (0.4 - 0.2) / std::log(amplitude[9600] / amplitude[19200]);
        EXPECT_NEAR(measured / tau, 1.0, 0.02);
    }
}

// A hit lasts max(15 L, 0.1 s) and its voice is then free, the output exact zero.
TEST(ZenvaskKit, AHitEndsAfterFifteenLengthsOrATenthOfASecond)
{
    const struct
    {
        float tail;
        float decay;
        double seconds;
    } cases[] = { { 0.05f, 0.01f, 0.1 }, { 0.5f, 0.05f, 0.75 }, { 0.2f, 0.2f, 2.1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("tail " + std::to_string(c.tail) + ", decay " + std::to_string(c.decay));
        Player player(zenvaskId);
        player.set("tail", c.tail).set("decay", c.decay);
        player->noteOn(49, 1.0f);
        const auto lifetime = static_cast<std::size_t>(c.seconds * rate);
        player.render(lifetime - 10);
        EXPECT_EQ(soundingVoices(player), 1u);
        player.render(20);
        EXPECT_EQ(soundingVoices(player), 0u);
        EXPECT_EQ(peak(player.render(480)), 0.0);
    }
}
} // namespace
