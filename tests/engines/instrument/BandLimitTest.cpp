// High notes of the subtractive and wave-table synthesisers: how much of their output is energy from
// above the Nyquist rate folded back, i.e. anything off the note's own harmonics.
#include "InstrumentTestSupport.h"

#include "engines/instrument/BlepOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace instrumenttest;

constexpr std::size_t analysisFrames = 65536;

// Power off the harmonics of the fundamental (and off DC) over the power on them, in dB.
double foldedBackPower(const std::vector<float>& x, double fundamental)
{
    const std::vector<double> power = powerSpectrum(x);
    const double binWidth = rate / static_cast<double>(x.size());
    double onHarmonics = 0.0;
    double elsewhere = 0.0;
    for (std::size_t i = 0; i < power.size(); ++i)
    {
        const double frequency = static_cast<double>(i) * binWidth;
        const double harmonic = std::round(frequency / fundamental);
        const bool near = std::fabs(frequency - harmonic * fundamental) <= windowHalfWidth * binWidth;
        if (near && harmonic >= 1.0)
            onHarmonics += power[i];
        else if (!near)
            elsewhere += power[i];
    }
    return decibels(elsewhere / onHarmonics);
}

struct BandLimitCase
{
    const char* name;
    std::int32_t catalogId;
    std::int32_t note;
    float shape; // Tamrask's saw-to-pulse, Wistrel's table family
    double limitDb;
};

// The limits sit 3 dB above what the engine measures (printed with each run): about -35 dB for the
// PolyBLEP oscillators through the open filter, below -88 dB for the mip-mapped tables, whose residue is
// the linear interpolation's.
const BandLimitCase bandLimitCases[] = {
    { "TamraskSawNote96", tamraskId, 96, 0.0f, -32.0 },       { "TamraskSawNote108", tamraskId, 108, 0.0f, -28.5 },
    { "TamraskSquareNote100", tamraskId, 100, 1.0f, -32.5 },  { "WistrelFamily0Note96", wistrelId, 96, 0.0f, -85.0 },
    { "WistrelFamily1Note103", wistrelId, 103, 1.0f, -85.0 }, { "WistrelFamily2Note108", wistrelId, 108, 2.0f, -85.0 },
};

class BandLimit : public testing::TestWithParam<BandLimitCase>
{
};

TEST_P(BandLimit, LittleEnergyFoldsBackFromAboveNyquist)
{
    const BandLimitCase& c = GetParam();
    Player player(c.catalogId);
    // The filter open as far as it goes, no vibrato or scanning to smear the harmonics.
    player.set("cutoff", 18000.0f).set("resonance", 0.0f);
    if (c.catalogId == tamraskId)
        player.set("shape", c.shape)
            .set("pulse", 0.5f)
            .set("detune", 0.0f)
            .set("lfodepth", 0.0f)
            .set("filterenv", 0.0f)
            .set("tracking", 1.0f);
    else
        player.set("table", c.shape).set("position", 0.0f).set("scandepth", 0.0f);
    player->noteOn(c.note, 1.0f);
    player.render(48000);
    const Stereo out = player.render(analysisFrames);

    const double measured = foldedBackPower(out.left, equalTempered(c.note));
    std::printf("[ measured ] %s: %.1f dB of the output off the harmonics\n", c.name, measured);
    EXPECT_LT(measured, c.limitDb);
}

// The oscillator alone against a saw without the correction, at 2.1 kHz.
TEST(BlepOscillatorBandLimit, FoldsBackFarLessThanANaiveSaw)
{
    using duzazederu::instrument::BlepOscillator;
    const double fundamental = equalTempered(96.0);
    const double dt = fundamental / rate;
    std::vector<float> naive(analysisFrames);
    std::vector<float> corrected(analysisFrames);
    double naivePhase = 0.0;
    double phase = 0.0;
    for (std::size_t n = 0; n < analysisFrames; ++n)
    {
        naive[n] = static_cast<float>(2.0 * naivePhase - 1.0);
        naivePhase = std::fmod(naivePhase + dt, 1.0);
        corrected[n] = BlepOscillator::next(phase, dt, 0.5, 0.0);
    }
    const double naiveDb = foldedBackPower(naive, fundamental);
    const double correctedDb = foldedBackPower(corrected, fundamental);
    std::printf("[ measured ] saw at %.0f Hz: %.1f dB folded back, %.1f dB without the correction\n", fundamental,
                correctedDb, naiveDb);
    EXPECT_LT(correctedDb, naiveDb - 15.0);
}

INSTANTIATE_TEST_SUITE_P(HighNotes, BandLimit, testing::ValuesIn(bandLimitCases),
                         [](const testing::TestParamInfo<BandLimitCase>& info) {
    return std::string(info.param.name);
});
} // namespace
