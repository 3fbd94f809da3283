// What each synthesiser's voice sounds like, measured from its output: pan positions, detune, the sub
// oscillator, the FM graphs and their modulation envelope, and the spectra of the wave tables.
#include "InstrumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace instrumenttest;

constexpr std::size_t analysisFrames = 65536;

// Power within the window's main lobe around each frequency, relative to the power around the first.
double relativeDb(const std::vector<double>& power, double frequency, double reference)
{
    return decibels(powerNear(power, frequency, rate) / powerNear(power, reference, rate));
}

// Power everywhere but around the given frequency, relative to the power around it. A pure tone reads
// about -88 dB here, the window's own leakage.
double offPeakDb(const std::vector<double>& power, double frequency)
{
    double total = 0.0;
    for (const double p : power)
        total += p;
    const double peak = powerNear(power, frequency, rate);
    return decibels((total - peak) / peak);
}

double rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (const float v : x)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

// A held note after its attack and decay.
Stereo heldNote(Player& player, std::int32_t note, std::size_t frames = analysisFrames)
{
    player->noteOn(note, 1.0f);
    player.render(48000);
    return player.render(frames);
}

// ---------------------------------------------------------------------------------------------
// Tamrask

// Position ((note mod 7) / 3 - 1) spread 0.7 under the equal-power law: L / R = sqrt((1 - q) / (1 + q)).
TEST(TamraskVoice, PanFollowsTheNotesPlaceInACycleOfSevenSemitones)
{
    const struct
    {
        std::int32_t note;
        double position;
    } cases[] = { { 60, 1.0 / 3.0 }, { 67, 1.0 / 3.0 }, { 72, -1.0 / 3.0 }, { 62, 1.0 }, { 56, -1.0 }, { 59, 0.0 } };
    for (const auto& c : cases)
    {
        Player player(tamraskId);
        player.set("spread", 1.0f);
        const Stereo out = heldNote(player, c.note, 9600);
        const double q = c.position * 0.7;
        EXPECT_NEAR(rms(out.left) / rms(out.right), std::sqrt((1.0 - q) / (1.0 + q)), 1.0e-5) << "note " << c.note;
    }
}

// Detune splits the voice into two oscillators half the detune either side of the note.
TEST(TamraskVoice, DetuneSplitsTheTwoOscillatorsAroundTheNote)
{
    const double f = equalTempered(81.0);
    for (const float cents : { 0.0f, 35.0f })
    {
        Player player(tamraskId);
        player.set("shape", 0.0f)
            .set("lfodepth", 0.0f)
            .set("detune", cents)
            .set("cutoff", 18000.0f)
            .set("filterenv", 0.0f);
        const std::vector<double> power = powerSpectrum(heldNote(player, 81).left);
        const double lower = f * std::pow(2.0, -35.0 / 2400.0);
        const double upper = f * std::pow(2.0, 35.0 / 2400.0);
        if (cents == 0.0f)
        {
            EXPECT_LT(relativeDb(power, lower, f), -90.0);
            EXPECT_LT(relativeDb(power, upper, f), -90.0);
        }
        else
        {
            EXPECT_NEAR(relativeDb(power, upper, lower), 0.0, 0.2);
            EXPECT_LT(relativeDb(power, f, lower), -60.0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Ulvenna

// "sub" 0 leaves only the main oscillator; "sub" 1 adds the square an octave down at the same weight.
TEST(UlvennaVoice, SubOscillatorAddsASquareAnOctaveDown)
{
    const double f = equalTempered(57.0);
    Player without(ulvennaId);
    without.set("sub", 0.0f)
        .set("drive", 0.0f)
        .set("cutoff", 18000.0f)
        .set("filterenv", 0.0f)
        .set("shape", 0.0f)
        .set("resonance", 0.0f);
    EXPECT_LT(relativeDb(powerSpectrum(heldNote(without, 57).left), f / 2.0, f), -90.0);

    Player with(ulvennaId);
    with.set("sub", 1.0f)
        .set("drive", 0.0f)
        .set("cutoff", 18000.0f)
        .set("filterenv", 0.0f)
        .set("shape", 0.0f)
        .set("resonance", 0.0f);
    // The square's fundamental (4 / pi) against the saw's (2 / pi), 6 dB; the tanh, even at drive 0,
    // bends the balance by about a decibel.
    EXPECT_NEAR(relativeDb(powerSpectrum(heldNote(with, 57).left), f / 2.0, f), 6.0, 1.5);
}

// A control moved while the note sustains, its envelope level still, sounds as if it had been there
// from the start once the filter's transient has passed.
TEST(UlvennaVoice, AControlMovedDuringTheSustainTakesEffect)
{
    const struct
    {
        const char* id;
        float value;
    } cases[] = { { "cutoff", 300.0f }, { "resonance", 0.9f }, { "filterenv", 0.0f }, { "drive", 5.0f },
                  { "sub", 1.0f },      { "shape", 0.0f },     { "pulse", 0.2f } };
    for (const auto& c : cases)
    {
        Player moved(ulvennaId);
        moved->noteOn(57, 1.0f);
        moved.render(48000);
        moved.set(c.id, c.value);
        const Stereo after = moved.render(24000);

        Player fixed(ulvennaId);
        fixed.set(c.id, c.value);
        fixed->noteOn(57, 1.0f);
        fixed.render(48000);
        const Stereo reference = fixed.render(24000);

        double largest = 0.0;
        for (std::size_t n = 19200; n < 24000; ++n)
            largest = std::max(largest, static_cast<double>(std::fabs(after.left[n] - reference.left[n])));
        EXPECT_LT(largest, 1.0e-4) << c.id;
        EXPECT_GT(rms(reference.left), 1.0e-3) << c.id;
    }
}

// ---------------------------------------------------------------------------------------------
// Varnisk

Player fmVoice(float algorithm, float index)
{
    Player player(varniskId);
    player.set("algorithm", algorithm)
        .set("index2", index)
        .set("index3", index)
        .set("index4", index)
        .set("feedback", 0.0f);
    player.set("ratio1", 1.0f).set("ratio3", 3.0f).set("modsustain", 1.0f);
    return player;
}

TEST(VarniskVoice, WithoutModulationTheChainIsASineAndTheParallelPairsTwo)
{
    const double f = equalTempered(57.0);
    Player chain = fmVoice(0.0f, 0.0f);
    EXPECT_LT(offPeakDb(powerSpectrum(heldNote(chain, 57).left), f), -85.0);

    // Operators 1 and 3, at f and 3 f, in equal parts (the output smoother takes 0.1 dB off 3 f).
    Player parallel = fmVoice(1.0f, 0.0f);
    const std::vector<double> power = powerSpectrum(heldNote(parallel, 57).left);
    EXPECT_NEAR(relativeDb(power, 3.0 * f, f), 0.0, 0.2);
    EXPECT_LT(relativeDb(power, 2.0 * f, f), -100.0);
}

TEST(VarniskVoice, ModulationAddsSidebandsThatTheModulatorEnvelopeTakesAway)
{
    const double f = equalTempered(57.0);
    Player held = fmVoice(0.0f, 1.5f);
    const Stereo early = heldNote(held, 57, analysisFrames);
    const Stereo late = held.render(analysisFrames);
    const double earlySideband = relativeDb(powerSpectrum(early.left), 2.0 * f, f);
    EXPECT_GT(earlySideband, -20.0);
    EXPECT_NEAR(relativeDb(powerSpectrum(late.left), 2.0 * f, f), earlySideband, 0.01)
        << "modsustain 1 holds the indices";

    Player decaying = fmVoice(0.0f, 1.5f);
    decaying.set("modsustain", 0.0f).set("moddecay", 0.05f);
    heldNote(decaying, 57);
    EXPECT_LT(offPeakDb(powerSpectrum(decaying.render(analysisFrames).left), f), -85.0)
        << "modsustain 0 fades to the carrier";
}

// Above 0.8 sr an operator is held there: 0.4 of a turn per sub-step, heard at the output as the image
// of 38.4 kHz at 9.6 kHz.
TEST(VarniskVoice, AnOperatorAboveItsLimitRunsAtFourTenthsOfATurnPerSubStep)
{
    Player player = fmVoice(0.0f, 0.0f);
    player.set("ratio1", 8.0f);
    const Stereo out = heldNote(player, 112, 48000);
    EXPECT_NEAR(zeroCrossingFrequency(out.left, rate), 0.2 * rate, 0.01);
}

// ---------------------------------------------------------------------------------------------
// Wistrel

// The harmonics of a low note follow the spectrum of the family and frame the settings select.
TEST(WistrelVoice, HarmonicsFollowTheSelectedTable)
{
    using duzazederu::instrument::SpectralTables;
    const struct
    {
        float table;
        float position;
        float warp;
        std::size_t family;
        std::size_t frame;
    } cases[] = {
        { 0.0f, 0.0f, 0.5f, 0, 0 },
        { 1.0f, 0.0f, 0.0f, 1, 0 },
        { 2.0f, 0.0f, 1.0f, 2, 0 },
        { 0.0f, 1.0f, 0.0f, 0, 2 },
        { 2.0f, 1.0f, 0.7f, 2, 2 },
        // position^(2^(2 warp - 1)) = 0.25^(1/2) = 0.5: frame 1 exactly.
        { 1.0f, 0.25f, 0.0f, 1, 1 },
    };
    const double f = equalTempered(45.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE("table " + std::to_string(c.table) + ", position " + std::to_string(c.position));
        Player player(wistrelId);
        player.set("table", c.table).set("position", c.position).set("warp", c.warp).set("scandepth", 0.0f);
        player.set("cutoff", 18000.0f).set("resonance", 0.0f);
        const std::vector<double> power = powerSpectrum(heldNote(player, 45).left);
        const double first = std::fabs(SpectralTables::amplitude(c.family, c.frame, 1));
        for (std::size_t k = 2; k <= 8; ++k)
        {
            const double expected = std::fabs(SpectralTables::amplitude(c.family, c.frame, k)) / first;
            if (expected < 1.0e-3)
                continue;
            EXPECT_NEAR(std::sqrt(powerNear(power, k * f, rate) / powerNear(power, f, rate)), expected, 0.01 * expected)
                << "harmonic " << k;
        }
    }
}

// Above 10.8 kHz (at 48 kHz) only the top level, the fundamental alone, is read.
TEST(WistrelVoice, AVoiceAbove10800HzIsAPureSine)
{
    Player player(wistrelId);
    player.set("scandepth", 0.0f).set("cutoff", 18000.0f);
    const double f = equalTempered(125.0);
    EXPECT_LT(offPeakDb(powerSpectrum(heldNote(player, 125).left), f), -85.0);
}
} // namespace
