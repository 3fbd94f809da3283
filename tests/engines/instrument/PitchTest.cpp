// The fundamental of a held note, measured from the output of every synthesiser, against equal
// temperament with the pitch bend added.
#include "InstrumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
using namespace instrumenttest;

struct PitchCase
{
    std::int32_t note;
    double bend;
};

const PitchCase pitchCases[] = {
    { 24, 0.0 }, { 45, 0.0 },  { 60, 0.0 }, { 69, 0.0 },   { 84, 0.0 },  { 100, 0.0 },
    { 69, 2.0 }, { 69, -2.0 }, { 57, 0.5 }, { 72, -12.0 }, { 40, 7.25 },
};

// Settings that leave a single upward zero crossing per period: a saw low-passed at 1.5 times its
// fundamental, the tables' first frame likewise, the FM voice as a plain sine. No vibrato, no detune.
Player voiceForPitch(std::int32_t catalogId, double fundamental)
{
    Player player(catalogId);
    const auto cutoff = static_cast<float>(1.5 * fundamental);
    switch (catalogId)
    {
        case tamraskId:
            player.set("shape", 0.0f)
                .set("detune", 0.0f)
                .set("lfodepth", 0.0f)
                .set("filterenv", 0.0f)
                .set("resonance", 0.0f);
            // Full key tracking keeps the cutoff at 1.5 times every note's own frequency.
            player.set("tracking", 1.0f).set("cutoff", static_cast<float>(1.5 * equalTempered(60.0)));
            break;
        case ulvennaId:
            player.set("shape", 0.0f).set("sub", 0.0f).set("drive", 0.0f).set("filterenv", 0.0f).set("resonance", 0.0f);
            player.set("cutoff", cutoff);
            break;
        case varniskId:
            player.set("index2", 0.0f)
                .set("index3", 0.0f)
                .set("index4", 0.0f)
                .set("feedback", 0.0f)
                .set("algorithm", 0.0f);
            break;
        default:
            player.set("table", 0.0f).set("position", 0.0f).set("scandepth", 0.0f).set("resonance", 0.0f);
            player.set("cutoff", cutoff);
            break;
    }
    return player;
}

class HeldNotePitch : public testing::TestWithParam<std::int32_t>
{
};

TEST_P(HeldNotePitch, FundamentalIsEqualTemperedWithTheBendAdded)
{
    for (const PitchCase& c : pitchCases)
    {
        SCOPED_TRACE("note " + std::to_string(c.note) + ", bend " + std::to_string(c.bend));
        const double expected = equalTempered(c.note + c.bend);
        Player player = voiceForPitch(GetParam(), expected);
        player->setPitchBend(c.bend);
        player->noteOn(c.note, 0.8f);
        const Stereo out = player.render(96000);
        // The second half: the filter and the output smoother have long settled.
        const double measured = zeroCrossingFrequency(slice(out.left, 48000, 96000), rate);
        EXPECT_NEAR(measured / expected, 1.0, 2.0e-5)
            << "measured " << measured << " Hz, expected " << expected << " Hz";
    }
}

TEST_P(HeldNotePitch, BendMovesASoundingNote)
{
    Player player = voiceForPitch(GetParam(), equalTempered(62.0));
    player->noteOn(60, 0.8f);
    player.render(24000);
    player->setPitchBend(2.0);
    const Stereo out = player.render(72000);
    EXPECT_NEAR(zeroCrossingFrequency(slice(out.left, 24000, 72000), rate) / equalTempered(62.0), 1.0, 2.0e-5);
}

INSTANTIATE_TEST_SUITE_P(Synthesisers, HeldNotePitch, testing::Values(tamraskId, ulvennaId, varniskId, wistrelId),
                         [](const testing::TestParamInfo<std::int32_t>& info) {
    return std::string(duzazederu::buildInstrumentDescriptor(info.param).name);
});

// The products whose voice reduces to one sine at the note, held at full sustain and measured over the second
// half of a two-second note: the piano's fundamental mode alone without drive or tremolo, the bass without its
// drop, click and drive.
const std::int32_t plainSineNotes[] = { 28, 45, 69, 96 };

Player plainSine(std::int32_t catalogId)
{
    Player player(catalogId);
    player.set("sustain", 1.0f).set("drive", 0.0f);
    if (catalogId == xandrioId)
        player.set("tine", 0.0f).set("tremdepth", 0.0f).set("decay", 12.0f);
    else
        player.set("drop", 0.0f).set("click", 0.0f);
    return player;
}

class PlainSinePitch : public testing::TestWithParam<std::int32_t>
{
};

TEST_P(PlainSinePitch, NotesPlayAtTheirEqualTemperedFrequencies)
{
    for (const std::int32_t note : plainSineNotes)
    {
        SCOPED_TRACE("note " + std::to_string(note));
        Player player = plainSine(GetParam());
        player->noteOn(note, 0.8f);
        const Stereo out = player.render(96000);
        const double expected = equalTempered(note);
        const double measured = zeroCrossingFrequency(slice(out.left, 48000, 96000), rate);
        EXPECT_NEAR(measured / expected, 1.0, 2.0e-5)
            << "measured " << measured << " Hz, expected " << expected << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(KeysAndBass, PlainSinePitch, testing::Values(xandrioId, abrivoId),
                         [](const testing::TestParamInfo<std::int32_t>& info) {
    return std::string(duzazederu::buildInstrumentDescriptor(info.param).name);
});
} // namespace
