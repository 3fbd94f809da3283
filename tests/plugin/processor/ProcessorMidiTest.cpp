/*
 * These tests check how an instrument Processor turns a block's MIDI into engine events. Notes
 * start at their sample positions and split the engine's spans, events past the block are dropped,
 * and velocity 0 counts as a note-off. They also cover sustain, all-notes-off and all-sound-off,
 * pitch bend, and the exchange with the on-screen keyboard state. InstrumentFixture prepares id 55
 * and runs each block on silence, expecting the processor to consume the MIDI buffer. Two plain
 * tests check that an effect ignores MIDI and that preparing and releasing an instrument sends
 * all-notes-off.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

namespace halvo::testing
{
namespace
{
using Event = RecordingEngine::Event;

struct InstrumentFixture : ::testing::Test
{
    InstrumentFixture() : recorded(55)
    {
        recorded.processor->prepareToPlay(testRate, 512);
        // Whatever preparation recorded is cleared, so each test counts only the events its own
        // blocks produce.
        recorded.engine->events.clear();
    }

    void run(const juce::MidiBuffer& source, int samples = 512)
    {
        juce::AudioBuffer<float> buffer(2, samples);
        buffer.clear();
        juce::MidiBuffer midi(source);
        recorded.processor->processBlock(buffer, midi);
        // The processor must consume the MIDI it was given, so the buffer is empty after every
        // block.
        EXPECT_TRUE(midi.isEmpty());
    }

    std::vector<Event> eventsOf(Event::Kind kind) const
    {
        std::vector<Event> found;
        for (const auto& e : recorded.engine->events)
            if (e.kind == kind)
                found.push_back(e);
        return found;
    }

    RecordedProcessor recorded;
};

TEST_F(InstrumentFixture, NotesStartAtTheirSamplePositionAndEventsPastTheBlockAreDropped)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(127)), 100);
    // Position 600 lies past the 512-sample block, so this note must be dropped and not carried
    // into a later block.
    midi.addEvent(juce::MidiMessage::noteOn(1, 64, static_cast<juce::uint8>(64)), 600);
    run(midi);

    const auto ons = eventsOf(Event::noteOn);
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].note, 60);
    EXPECT_EQ(ons[0].frame, 100); // handled before sample 100 is processed
    // Velocity 127 maps to 1.0, and 64 maps to 64 / 127 in a later test.
    EXPECT_FLOAT_EQ(ons[0].value, 1.0f);
    EXPECT_EQ(recorded.engine->frames, 512);
}

TEST_F(InstrumentFixture, TheEngineRunsInSpansThatEndAtEveryEvent)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 10);
    midi.addEvent(juce::MidiMessage::noteOff(1, 60), 100);
    midi.addEvent(juce::MidiMessage::noteOn(1, 62, static_cast<juce::uint8>(100)), 100);
    recorded.engine->blockSizes.clear();
    run(midi, 160);

    // Spans end at each event and are capped at 64 frames: 0–10, 10–74, 74–100, then 100–160. The
    // two events at 100 share one boundary.
    EXPECT_EQ(recorded.engine->blockSizes, (std::vector<std::int32_t> { 10, 64, 26, 60 }));
    ASSERT_EQ(eventsOf(Event::noteOn).size(), 2u);
    EXPECT_EQ(eventsOf(Event::noteOn)[1].frame, 100);
    EXPECT_EQ(eventsOf(Event::noteOff)[0].frame, 100);
}

TEST_F(InstrumentFixture, VelocityZeroIsANoteOffAndChannelsAreIgnored)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(3, 62, static_cast<juce::uint8>(64)), 0);
    // A note-on with velocity 0, here on another channel, must arrive as a note-off for note 62 at
    // frame 10.
    midi.addEvent(juce::MidiMessage::noteOn(9, 62, static_cast<juce::uint8>(0)), 10);
    run(midi);
    ASSERT_EQ(eventsOf(Event::noteOn).size(), 1u);
    EXPECT_NEAR(eventsOf(Event::noteOn)[0].value, 64.0f / 127.0f, 1e-6);
    ASSERT_EQ(eventsOf(Event::noteOff).size(), 1u);
    EXPECT_EQ(eventsOf(Event::noteOff)[0].frame, 10);
}

TEST_F(InstrumentFixture, SustainHoldsReleasedNotesUntilThePedalLifts)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    // Controller 64 at 127 holds the pedal down. Both note 60's release and note 62's quick on/off
    // are held back until the pedal lifts.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 10);
    midi.addEvent(juce::MidiMessage::noteOff(1, 60), 20);
    midi.addEvent(juce::MidiMessage::noteOn(1, 62, 1.0f), 25);
    midi.addEvent(juce::MidiMessage::noteOff(1, 62), 26);
    run(midi);
    EXPECT_TRUE(eventsOf(Event::noteOff).empty());

    juce::MidiBuffer release;
    release.addEvent(juce::MidiMessage::controllerEvent(1, 64, 0), 30);
    run(release);
    const auto offs = eventsOf(Event::noteOff);
    ASSERT_EQ(offs.size(), 2u);
    EXPECT_EQ(offs[0].note, 60);
    EXPECT_EQ(offs[1].note, 62);
    // Event frames count from the start of preparation, so the release in the second block lands
    // at 512 + 30.
    EXPECT_EQ(offs[0].frame, 512 + 30);
}

TEST_F(InstrumentFixture, ANoteStruckAgainUnderThePedalIsNotReleasedByThePedal)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 100), 1);
    midi.addEvent(juce::MidiMessage::noteOff(1, 60), 2);
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 3);
    // Note 60 was struck again while held. Lifting the pedal must not release it, because its key
    // is down again; value 100 already counts as pedal down.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 0), 4);
    run(midi);
    EXPECT_TRUE(eventsOf(Event::noteOff).empty());
    EXPECT_EQ(eventsOf(Event::noteOn).size(), 2u);
}

TEST_F(InstrumentFixture, AllNotesOffAndAllSoundOffClearThePedal)
{
    for (const int controller : { 123, 120 })
    {
        recorded.engine->events.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 1);
        midi.addEvent(juce::MidiMessage::noteOff(1, 60), 2);
        // Both 123 and 120 must send one allNotesOff and forget the held notes, so lifting the
        // pedal afterwards releases nothing.
        midi.addEvent(juce::MidiMessage::controllerEvent(1, controller, 0), 3);
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 0), 4);
        run(midi);
        EXPECT_EQ(eventsOf(Event::allNotesOff).size(), 1u) << controller;
        EXPECT_TRUE(eventsOf(Event::noteOff).empty()) << controller;
    }
}

TEST_F(InstrumentFixture, PitchWheelSpansTwoSemitones)
{
    struct Case
    {
        int wheel;
        float semitones;
    };
    // The wheel is centred at 8192 and spans ±2 semitones: (16383 − 8192) / 8192 × 2 ≈ 1.999756,
    // and (12288 − 8192) / 8192 × 2 = 1.
    for (const Case c : { Case { 16383, 1.999756f }, Case { 0, -2.0f }, Case { 8192, 0.0f }, Case { 12288, 1.0f } })
    {
        recorded.engine->events.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::pitchWheel(1, c.wheel), 5);
        run(midi);
        const auto bends = eventsOf(Event::pitchBend);
        ASSERT_EQ(bends.size(), 1u);
        EXPECT_NEAR(bends[0].value, c.semitones, 1e-6) << c.wheel;
    }
}

// The on-screen keyboard plays into the keyboard state between blocks; the next block plays its notes, once,
// even when the host sends no events, and the keyboard shows the notes the host plays.
TEST_F(InstrumentFixture, TheOnScreenKeyboardPlaysInTheNextBlockAndShowsTheHostsNotes)
{
    auto& keyboard = recorded.processor->keyboardState;
    run({});
    keyboard.noteOn(1, 67, 0.5f);
    // A note played on the keyboard state between blocks reaches the engine in the next block even
    // though the host sent nothing. Its 0.5 velocity may be quantised by up to 1/127.
    run({});
    ASSERT_EQ(eventsOf(Event::noteOn).size(), 1u);
    EXPECT_EQ(eventsOf(Event::noteOn)[0].note, 67);
    EXPECT_NEAR(eventsOf(Event::noteOn)[0].value, 0.5f, 1.0f / 127.0f);

    run({});
    keyboard.noteOff(1, 67, 0.0f);
    run({});
    // The count staying at 1 shows the keyboard's note was played only once, not in every block.
    EXPECT_EQ(eventsOf(Event::noteOn).size(), 1u);
    ASSERT_EQ(eventsOf(Event::noteOff).size(), 1u);
    EXPECT_EQ(eventsOf(Event::noteOff)[0].note, 67);

    juce::MidiBuffer host;
    host.addEvent(juce::MidiMessage::noteOn(1, 72, 1.0f), 5);
    run(host);
    EXPECT_TRUE(keyboard.isNoteOn(1, 72));
    EXPECT_EQ(eventsOf(Event::noteOn).size(), 2u);
    host.clear();
    host.addEvent(juce::MidiMessage::noteOff(1, 72), 5);
    run(host);
    // The extra empty block makes sure the host's notes, once shown on the keyboard, are not fed
    // back to the engine a second time.
    run({});
    EXPECT_FALSE(keyboard.isNoteOn(1, 72));
    EXPECT_EQ(eventsOf(Event::noteOn).size(), 2u);
    EXPECT_EQ(eventsOf(Event::noteOff).size(), 2u);
}

TEST_F(InstrumentFixture, InstrumentsStartFromSilence)
{
    juce::AudioBuffer<float> buffer = constantBuffer(2, 64, 0.7f);
    juce::MidiBuffer midi;
    recorded.processor->processBlock(buffer, midi);
    // The buffer arrives filled with 0.7, but an instrument must feed the engine silence.
    for (const float r : recorded.engine->rightInputs)
        ASSERT_EQ(r, 0.0f);
}

TEST(ProcessorMidi, EffectsIgnoreMidi)
{
    RecordedProcessor recorded(38);
    recorded.processor->prepareToPlay(testRate, 64);
    recorded.engine->events.clear();
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 3);
    recorded.processor->processBlock(buffer, midi);
    EXPECT_TRUE(recorded.engine->events.empty());
    // An effect produces no engine events from MIDI, yet still empties the MIDI buffer.
    EXPECT_TRUE(midi.isEmpty());
}

TEST(ProcessorMidi, PreparationReleasesEverything)
{
    RecordedProcessor recorded(56);
    recorded.processor->prepareToPlay(testRate, 64);
    ASSERT_FALSE(recorded.engine->events.empty());
    // Preparation must end with allNotesOff, and releaseResources must send exactly one more.
    EXPECT_EQ(recorded.engine->events.back().kind, Event::allNotesOff);
    recorded.engine->events.clear();
    recorded.processor->releaseResources();
    ASSERT_EQ(recorded.engine->events.size(), 1u);
    EXPECT_EQ(recorded.engine->events[0].kind, Event::allNotesOff);
}
} // namespace
} // namespace halvo::testing
