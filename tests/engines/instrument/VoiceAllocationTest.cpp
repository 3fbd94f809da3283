// Which voice a note takes: the polyphonic pool of sixteen with retriggering and stealing, and the
// monophonic last-note logic with legato glide.
#include "InstrumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace instrumenttest;
using duzazederu::instrument::voiceCount;

struct Event
{
    enum Kind
    {
        on,
        off,
        allOff,
        fade, // long enough for every release to end
    };
    Kind kind;
    std::int32_t note;
};

std::vector<Event> range(Event::Kind kind, std::int32_t first, std::int32_t last)
{
    std::vector<Event> events;
    for (std::int32_t note = first; note <= last; ++note)
        events.push_back({ kind, note });
    return events;
}

std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr int idle = -1;

struct AllocationCase
{
    const char* name;
    std::vector<Event> events;
    // The note of each voice afterwards (-1 free) and the voices whose key is up.
    std::array<int, voiceCount> notes;
    std::vector<std::size_t> released;
};

const AllocationCase allocationCases[] = {
    { "SixteenNotesFillTheVoicesInOrder",
      range(Event::on, 60, 75),
      { 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75 },
      {} },
    { "SeventeenthNoteStealsTheOldestHeldVoice",
      range(Event::on, 60, 76),
      { 76, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75 },
      {} },
    { "EighteenthNoteStealsTheNextOldest",
      range(Event::on, 60, 77),
      { 76, 77, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75 },
      {} },
    // Released voices go first, the oldest trigger among them (62 before 65), whatever the release order.
    { "ReleasedVoicesAreStolenBeforeHeldOnes",
      range(Event::on, 60, 75)
          + std::vector<Event> { { Event::off, 65 },
                                 { Event::off, 62 },
                                 { Event::on, 90 },
                                 { Event::on, 91 },
                                 { Event::on, 92 } },
      { 92, 61, 90, 63, 64, 91, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75 },
      {} },
    { "ARepeatedHeldNoteRetriggersItsOwnVoice",
      std::vector<Event> { { Event::on, 60 }, { Event::on, 64 }, { Event::on, 60 } },
      { 60, 64, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle },
      {} },
    { "ANoteRingingInReleaseRetriggersItsOwnVoice",
      std::vector<Event> { { Event::on, 60 },
                           { Event::on, 64 },
                           { Event::on, 67 },
                           { Event::off, 64 },
                           { Event::on, 72 },
                           { Event::on, 64 } },
      { 60, 64, 67, 72, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle },
      {} },
    { "ReleasedNotesKeepSoundingUntilTheirTailEnds",
      std::vector<Event> { { Event::on, 60 }, { Event::on, 64 }, { Event::off, 60 } },
      { 60, 64, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle },
      { 0 } },
    { "AFadedVoiceIsFreeForTheNextNote",
      std::vector<Event> {
          { Event::on, 60 }, { Event::on, 64 }, { Event::off, 60 }, { Event::fade, 0 }, { Event::on, 67 } },
      { 67, 64, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle },
      {} },
    { "ReleaseOfAKeyNotPlayingChangesNothing",
      std::vector<Event> { { Event::on, 60 }, { Event::off, 61 } },
      { 60, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle },
      {} },
    { "AllNotesOffFreesEveryVoiceAndStartsOver",
      range(Event::on, 60, 80) + std::vector<Event> { { Event::allOff, 0 }, { Event::on, 50 }, { Event::on, 51 } },
      { 50, 51, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle, idle },
      {} },
    // After all-notes-off the clock restarts: the first two of the new notes are the oldest again.
    { "StealingAfterAllNotesOffFollowsTheNewOrder",
      range(Event::on, 60, 63) + std::vector<Event> { { Event::allOff, 0 } } + range(Event::on, 30, 46),
      { 46, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45 },
      {} },
};

class VoiceAllocation : public testing::TestWithParam<AllocationCase>
{
};

TEST_P(VoiceAllocation, NotesTakeTheExpectedVoices)
{
    const AllocationCase& c = GetParam();
    Player player(tamraskId);
    player.set("release", 0.01f);
    for (const Event& e : c.events)
    {
        switch (e.kind)
        {
            case Event::on: player->noteOn(e.note, 0.8f); break;
            case Event::off: player->noteOff(e.note); break;
            case Event::allOff: player->allNotesOff(); break;
            case Event::fade: player.render(4800); break;
        }
        player.render(1);
    }
    for (std::size_t slot = 0; slot < voiceCount; ++slot)
    {
        const auto& voice = player->voice(slot);
        EXPECT_EQ(voice.note, c.notes[slot]) << "voice " << slot;
        const bool released = std::find(c.released.begin(), c.released.end(), slot) != c.released.end();
        if (voice.sounding())
            EXPECT_EQ(voice.gate, !released) << "voice " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, VoiceAllocation, testing::ValuesIn(allocationCases),
                         [](const testing::TestParamInfo<AllocationCase>& info) {
    return std::string(info.param.name);
});

// A stolen or retriggered voice starts again from silence: its level restarts with the attack.
TEST(VoiceStealing, TheTakenVoiceRestartsFromSilence)
{
    Player player(tamraskId);
    for (std::int32_t note = 60; note < 76; ++note)
        player->noteOn(note, 1.0f);
    player.render(4800);
    ASSERT_GT(player->voice(0).level, 0.5f);

    player->noteOn(90, 1.0f);
    player->noteOn(61, 1.0f);
    player.render(1);
    const float firstStep = 1.0f / (0.008f * static_cast<float>(rate));
    EXPECT_EQ(player->voice(0).note, 90);
    EXPECT_NEAR(player->voice(0).level, firstStep, 1.0e-6f);
    EXPECT_NEAR(player->voice(1).level, firstStep, 1.0e-6f);
}

// ---------------------------------------------------------------------------------------------
// Monophonic products: voice 0, last-note priority, legato with glide.

class MonophonicVoice : public testing::TestWithParam<std::int32_t>
{
protected:
    Player player { GetParam() };
    const duzazederu::instrument::Voice& voice() { return player->voice(0); }
    void setGlide(float seconds) { player.set("glide", seconds); }
};

TEST_P(MonophonicVoice, EveryNotePlaysOnVoiceZero)
{
    for (std::int32_t note = 40; note < 60; ++note)
        player->noteOn(note, 0.5f);
    player.render(10);
    for (std::size_t slot = 1; slot < voiceCount; ++slot)
        EXPECT_FALSE(player->voice(slot).sounding()) << "voice " << slot;
    EXPECT_EQ(voice().note, 59);
}

TEST_P(MonophonicVoice, LegatoMovesTheVoiceWithoutRestartingAndGlidesOverTheGlideTime)
{
    const float glide = 0.05f;
    setGlide(glide);
    player.set("decay", 0.1f).set("sustain", 0.7f);
    player->noteOn(60, 0.8f);
    player.render(48000);
    const float level = voice().level;
    EXPECT_EQ(voice().pitch, 60.0);

    player->noteOn(64, 0.5f);
    player.render(1);
    EXPECT_EQ(voice().note, 64);
    EXPECT_EQ(voice().velocity, 0.5f);
    EXPECT_EQ(voice().stage, 3) << "the envelope carries on";
    EXPECT_NEAR(voice().level, level, 1.0e-6f);

    // The pitch approaches the new note exponentially, with the glide time as its time constant.
    const auto glideFrames = static_cast<std::size_t>(glide * rate);
    player.render(glideFrames - 1);
    EXPECT_NEAR(voice().pitch, 64.0 - 4.0 * std::exp(-1.0), 1.0e-3);
    player.render(20 * glideFrames);
    EXPECT_NEAR(voice().pitch, 64.0, 1.0e-6);
}

TEST_P(MonophonicVoice, ReleasingTheNewestKeyReturnsToTheNewestKeyStillHeld)
{
    setGlide(0.0f);
    player->noteOn(60, 0.3f);
    player->noteOn(67, 0.6f);
    player->noteOn(64, 0.9f);
    player->noteOff(64);
    player.render(1);
    EXPECT_EQ(voice().note, 67);
    EXPECT_EQ(voice().velocity, 0.6f);
    EXPECT_TRUE(voice().gate);
    EXPECT_EQ(voice().pitch, 67.0) << "no glide time: the pitch jumps";

    // Releasing a key that is not sounding only forgets it.
    player->noteOff(60);
    player->noteOff(67);
    player.render(1);
    EXPECT_EQ(voice().note, 67);
    EXPECT_FALSE(voice().gate);
    EXPECT_EQ(voice().stage, 4);
}

TEST_P(MonophonicVoice, AKeyPressedDuringTheReleaseStartsAgainWithoutGlide)
{
    setGlide(0.5f);
    player->noteOn(60, 0.8f);
    player.render(4800);
    player->noteOff(60);
    player.render(480);
    ASSERT_EQ(voice().stage, 4);

    player->noteOn(72, 0.7f);
    player.render(1);
    EXPECT_EQ(voice().note, 72);
    EXPECT_EQ(voice().pitch, 72.0);
    EXPECT_EQ(voice().stage, 1);
    EXPECT_LT(voice().level, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Products, MonophonicVoice, testing::Values(ulvennaId, abrivoId),
                         [](const testing::TestParamInfo<std::int32_t>& info) {
    return std::string(duzazederu::buildInstrumentDescriptor(info.param).name);
});

// The legato glide heard at the output: the fundamental moves from the held note to the new one.
TEST(MonophonicGlide, TheFundamentalGlidesToTheNewNote)
{
    Player player(ulvennaId);
    player.set("shape", 0.0f).set("sub", 0.0f).set("drive", 0.0f).set("filterenv", 0.0f).set("resonance", 0.0f);
    player.set("cutoff", 600.0f).set("glide", 0.1f);
    player->noteOn(57, 0.8f);
    player.render(9600);
    player->noteOn(69, 0.8f);
    const Stereo out = player.render(96000);

    const double early = zeroCrossingFrequency(slice(out.left, 0, 2400), rate);
    EXPECT_GT(early, equalTempered(57.0) * 1.05);
    EXPECT_LT(early, equalTempered(69.0) * 0.95);
    EXPECT_NEAR(zeroCrossingFrequency(slice(out.left, 48000, 96000), rate) / 440.0, 1.0, 2.0e-5);
}
} // namespace
