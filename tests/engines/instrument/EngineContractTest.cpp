// The instrument engine at its interface: preparation, the guards on notes, bends and parameter values,
// silence without notes, and storms of hostile MIDI through the Engine wrapper.
#include "InstrumentTestSupport.h"

#include "plugin/Model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace instrumenttest;
using duzazederu::InstrumentEngine;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

const std::int32_t synthesiserIds[] = { tamraskId, ulvennaId, varniskId, wistrelId,
                                        xandrioId, yelvardId, zenvaskId, abrivoId };

std::array<float, duzazederu::maxParameters> defaultValues(std::int32_t catalogId)
{
    const duzazederu::ProductDescriptor d = duzazederu::buildInstrumentDescriptor(catalogId);
    std::array<float, duzazederu::maxParameters> values {};
    for (int i = 0; i < d.parameterCount; ++i)
        values[static_cast<std::size_t>(i)] = d.parameters[i].defaultValue;
    return values;
}

// Plays a two-note phrase on a fresh engine and returns the output, with the values it is given.
std::vector<float> phrase(std::int32_t catalogId, const float* values)
{
    const auto engine = std::make_unique<InstrumentEngine>(catalogId);
    engine->prepare(rate, 512);
    engine->noteOn(57, 0.9f);
    engine->noteOn(64, 0.6f);
    std::vector<float> out;
    for (int n = 0; n < 4800; ++n)
    {
        float left = 0.0f;
        float right = 0.0f;
        engine->process(&left, &right, values);
        out.push_back(left);
        out.push_back(right);
    }
    return out;
}

TEST(InstrumentPreparation, NothingSoundsBeforePrepareAndBadRatesRunAt48k)
{
    const auto engine = std::make_unique<InstrumentEngine>(tamraskId);
    engine->noteOn(60, 1.0f);
    float left = 0.5f;
    float right = -0.5f;
    engine->process(&left, &right, nullptr);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 0.0f);

    for (const double bad : { 4000.0, 0.0, -48000.0, static_cast<double>(nan), static_cast<double>(infinity) })
    {
        engine->prepare(bad, 512);
        EXPECT_EQ(engine->sampleRate(), 48000.0) << bad;
    }
    engine->prepare(192000.0, 512);
    EXPECT_EQ(engine->sampleRate(), 192000.0);
}

TEST(InstrumentPreparation, PrepareSilencesTheVoicesAndResetsTheBend)
{
    Player player(tamraskId);
    player->noteOn(60, 1.0f);
    player->setPitchBend(2.0);
    player.render(100);
    player->prepare(44100.0, 256);
    EXPECT_FALSE(player->voice(0).sounding());
    EXPECT_EQ(player->pitchBendSemitones(), 0.0);
}

TEST(InstrumentNotes, NotesOutsideTheKeyboardAndNonFiniteVelocitiesChangeNothing)
{
    Player player(tamraskId);
    for (const std::int32_t note : { -1, 128, 1000, std::numeric_limits<std::int32_t>::min() })
    {
        player->noteOn(note, 1.0f);
        player->noteOff(note);
    }
    for (const float velocity : { nan, infinity, -infinity })
        player->noteOn(60, velocity);
    for (std::size_t slot = 0; slot < duzazederu::instrument::voiceCount; ++slot)
        EXPECT_FALSE(player->voice(slot).sounding()) << "voice " << slot;
}

TEST(InstrumentNotes, ZeroVelocityReleasesAndVelocityAboveOnePlaysAtOne)
{
    Player player(tamraskId);
    player->noteOn(60, 1.5f);
    EXPECT_EQ(player->voice(0).velocity, 1.0f);
    player->noteOn(60, 0.0f);
    EXPECT_FALSE(player->voice(0).gate);
    player->noteOn(62, 0.7f);
    player->noteOn(62, -0.25f);
    EXPECT_FALSE(player->voice(1).gate);
}

TEST(InstrumentNotes, PitchBendIsStoredFiniteAndWithinFourOctaves)
{
    const auto engine = std::make_unique<InstrumentEngine>(tamraskId);
    const struct
    {
        double given;
        double stored;
    } cases[] = { { 1.5, 1.5 },
                  { 100.0, 48.0 },
                  { -60.0, -48.0 },
                  { static_cast<double>(nan), 0.0 },
                  { -static_cast<double>(infinity), 0.0 } };
    for (const auto& c : cases)
    {
        engine->setPitchBend(c.given);
        EXPECT_EQ(engine->pitchBendSemitones(), c.stored) << c.given;
    }
}

class SynthesiserContract : public testing::TestWithParam<std::int32_t>
{
};

// No notes, no sound: exact zeros, and exact zeros again once every voice has faded.
TEST_P(SynthesiserContract, SilentWithoutNotesAndAfterTheTail)
{
    Player player(GetParam());
    for (const float x : player.render(4800).left)
        ASSERT_EQ(x, 0.0f);

    // A short release, or for the drum kit the shortest hit, 0.1 s.
    if (GetParam() == zenvaskId)
        player.set("decay", 0.01f).set("tail", 0.05f);
    else
        player.set("release", 0.01f);
    player->noteOn(60, 1.0f);
    player->noteOn(67, 1.0f);
    player->noteOn(38, 1.0f);
    player->noteOn(49, 1.0f);
    player.render(4800);
    for (const std::int32_t note : { 60, 67, 38, 49 })
        player->noteOff(note);
    // The release, then the output smoother of the FM voice, which decays into exact zero in float.
    player.render(9600);
    const Stereo after = player.render(4800);
    for (std::size_t n = 0; n < after.left.size(); ++n)
    {
        ASSERT_EQ(after.left[n], 0.0f) << n;
        ASSERT_EQ(after.right[n], 0.0f) << n;
    }
}

// Missing values play the defaults; non-finite values fall back to them; out-of-range values are held
// at the ends of their ranges.
TEST_P(SynthesiserContract, ParameterValuesAreGuarded)
{
    const std::int32_t id = GetParam();
    const duzazederu::ProductDescriptor d = duzazederu::buildInstrumentDescriptor(id);
    const auto defaults = defaultValues(id);
    const std::vector<float> reference = phrase(id, defaults.data());
    EXPECT_EQ(phrase(id, nullptr), reference);

    auto broken = defaults;
    auto high = defaults;
    auto clampedHigh = defaults;
    for (int i = 0; i < d.parameterCount; ++i)
    {
        const auto slot = static_cast<std::size_t>(i);
        broken[slot] = i % 2 == 0 ? nan : -infinity;
        high[slot] = d.parameters[i].maximum * 10.0f + 1000.0f;
        clampedHigh[slot] = d.parameters[i].maximum;
    }
    EXPECT_EQ(phrase(id, broken.data()), reference);
    const std::vector<float> atMaximum = phrase(id, clampedHigh.data());
    EXPECT_EQ(phrase(id, high.data()), atMaximum);
    for (const float x : atMaximum)
        ASSERT_TRUE(std::isfinite(x));
}

// Hundreds of events between frames, notes far off the keyboard, non-finite velocities and bends,
// through the Engine interface as the Processor drives it. Output stays finite and bounded, and
// all-notes-off brings back silence.
TEST_P(SynthesiserContract, MidiStormsLeaveTheOutputFiniteAndBounded)
{
    const std::int32_t id = GetParam();
    const auto model = std::make_unique<halvo::Model<InstrumentEngine>>(id);
    halvo::Engine& engine = *model;
    engine.prepare(rate, 512);
    auto values = defaultValues(id);

    std::mt19937 random(static_cast<std::uint32_t>(id));
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<std::int32_t> note(-200, 300);
    const float velocities[] = { 1.0f, 0.5f, 0.01f, 0.0f, -1.0f, 2.0f, nan, infinity, -infinity, 1.0e30f };
    const float bends[] = { 0.0f, 2.0f, -2.0f, 48.0f, -48.0f, 1.0e9f, nan, infinity };
    std::uniform_int_distribution<std::size_t> pickVelocity(0, std::size(velocities) - 1);
    std::uniform_int_distribution<std::size_t> pickBend(0, std::size(bends) - 1);

    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        for (int event = 0; event < 300; ++event)
        {
            switch (kind(random))
            {
                case 0: engine.noteOff(note(random)); break;
                case 1: engine.setPitchBend(bends[pickBend(random)]); break;
                case 2:
                    if (event % 100 == 0)
                        engine.allNotesOff();
                    break;
                default: engine.noteOn(note(random), velocities[pickVelocity(random)]); break;
            }
        }
        // Every parameter at one end of its range now and then.
        if (block % 10 == 9)
        {
            const duzazederu::ProductDescriptor d = duzazederu::buildInstrumentDescriptor(id);
            for (int i = 0; i < d.parameterCount; ++i)
                values[static_cast<std::size_t>(i)] =
                    (block / 10) % 2 == 0 ? d.parameters[i].minimum : d.parameters[i].maximum;
        }
        for (int n = 0; n < 256; ++n)
        {
            float left = 0.0f;
            float right = 0.0f;
            engine.process(&left, &right, values.data());
            ASSERT_TRUE(std::isfinite(left) && std::isfinite(right)) << "block " << block << ", frame " << n;
            peak = std::max({ peak, std::fabs(left), std::fabs(right) });
        }
    }
    // Sixteen voices at full scale through the largest output level.
    EXPECT_LT(peak, 16.0f * 2.0f);

    engine.allNotesOff();
    for (int n = 0; n < 256; ++n)
    {
        float left = 1.0f;
        float right = 1.0f;
        engine.process(&left, &right, values.data());
        if (n >= 64)
        {
            ASSERT_EQ(left, 0.0f);
            ASSERT_EQ(right, 0.0f);
        }
    }
}

// One long block, blocks of odd lengths and single frames all give the same samples, bit for bit, through
// notes, releases, a bend and every control moved to its midpoint halfway (which moves the LFO rate and the
// modulator decay).
TEST_P(SynthesiserContract, ABlockSoundsLikeItsFramesOneAtATime)
{
    const std::int32_t id = GetParam();
    const duzazederu::ProductDescriptor d = duzazederu::buildInstrumentDescriptor(id);
    constexpr int frames = 12000;
    constexpr int controlsMove = 6000;
    struct Event
    {
        int frame;
        int note;
        float velocity;
    };
    const Event events[] = { { 0, 48, 0.9f },    { 0, 64, 0.7f },    { 1500, 55, 0.5f }, { 2900, 48, 0.0f },
                             { 4111, 71, 1.0f }, { 7000, 64, 0.0f }, { 9100, 55, 0.0f }, { 9100, 60, 0.8f } };
    constexpr int bendFrame = 5000;

    const auto render = [&](const std::vector<int>& blockSizes) {
        const auto engine = std::make_unique<InstrumentEngine>(id);
        engine->prepare(rate, 512);
        auto values = defaultValues(id);
        std::vector<float> left(frames);
        std::vector<float> right(frames);
        std::size_t next = 0;
        for (int start = 0, b = 0; start < frames; ++b)
        {
            for (; next < std::size(events) && events[next].frame == start; ++next)
                engine->noteOn(events[next].note, events[next].velocity);
            if (start == bendFrame)
                engine->setPitchBend(-1.5);
            if (start == controlsMove)
                for (int i = 0; i < d.parameterCount; ++i)
                    values[static_cast<std::size_t>(i)] = 0.5f * (d.parameters[i].minimum + d.parameters[i].maximum);
            // A block ends at the next event, bend or control move.
            int end = std::min(frames, start + blockSizes[static_cast<std::size_t>(b) % blockSizes.size()]);
            for (const int at : { next < std::size(events) ? events[next].frame : frames, bendFrame, controlsMove })
                if (at > start)
                    end = std::min(end, at);
            const auto k = static_cast<std::size_t>(start);
            engine->processBlock(left.data() + k, right.data() + k, end - start, values.data());
            start = end;
        }
        return Stereo { left, right };
    };

    const Stereo whole = render({ frames });
    for (const std::vector<int>& sizes : { std::vector<int> { 1 }, std::vector<int> { 7, 64, 65, 200, 3, 511 } })
    {
        const Stereo pieces = render(sizes);
        for (std::size_t n = 0; n < static_cast<std::size_t>(frames); ++n)
        {
            ASSERT_EQ(whole.left[n], pieces.left[n]) << "frame " << n << ", first block " << sizes[0];
            ASSERT_EQ(whole.right[n], pieces.right[n]) << "frame " << n << ", first block " << sizes[0];
        }
    }
    EXPECT_GT(*std::max_element(whole.left.begin(), whole.left.end()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Synthesisers, SynthesiserContract, testing::ValuesIn(synthesiserIds),
                         [](const testing::TestParamInfo<std::int32_t>& info) {
    return std::string(duzazederu::buildInstrumentDescriptor(info.param).name);
});

// Keys, organ, drums and bass at the lowest and highest rates, every control at one end of its range: a held
// chord stays finite and bounded, and with every control at its minimum, the shortest release or hit, the
// product is silent again a second after the keys are let go.
TEST(KeysAndBassExtremes, FiniteBoundedAndSilentAfterTheTailAtEveryRate)
{
    for (const std::int32_t id : { xandrioId, yelvardId, zenvaskId, abrivoId })
    {
        const duzazederu::ProductDescriptor d = duzazederu::buildInstrumentDescriptor(id);
        for (const double sampleRate : { 8000.0, 22050.0, 192000.0 })
        {
            for (const bool highest : { false, true })
            {
                SCOPED_TRACE(std::string(d.name) + ", " + std::to_string(sampleRate) + " Hz, "
                             + (highest ? "maxima" : "minima"));
                Player player(id, sampleRate);
                for (int i = 0; i < d.parameterCount; ++i)
                    player.set(d.parameters[i].id, highest ? d.parameters[i].maximum : d.parameters[i].minimum);
                player->setPitchBend(highest ? 48.0 : -48.0);
                for (std::int32_t note = 0; note < 128; note += 7)
                    player->noteOn(note, 1.0f);
                const auto frames = static_cast<std::size_t>(sampleRate);
                const Stereo held = player.render(frames);
                for (std::size_t n = 0; n < frames; ++n)
                {
                    ASSERT_TRUE(std::isfinite(held.left[n]) && std::isfinite(held.right[n])) << n;
                    ASSERT_LT(std::max(std::fabs(held.left[n]), std::fabs(held.right[n])), 16.0f * 2.0f) << n;
                }
                if (highest)
                    continue;
                for (std::int32_t note = 0; note < 128; note += 7)
                    player->noteOff(note);
                player.render(frames);
                const Stereo after = player.render(frames / 10);
                for (std::size_t n = 0; n < after.left.size(); ++n)
                {
                    ASSERT_EQ(after.left[n], 0.0f) << n;
                    ASSERT_EQ(after.right[n], 0.0f) << n;
                }
            }
        }
    }
}

// Products without parameters (ids above 62) stay silent.
TEST(InstrumentSilentProducts, PlayNothingWhateverNotesArrive)
{
    for (const std::int32_t id : { 63, 100 })
    {
        Player player(id);
        for (std::int32_t note = 36; note < 60; ++note)
            player->noteOn(note, 1.0f);
        const Stereo out = player.render(2400);
        for (std::size_t n = 0; n < out.left.size(); ++n)
        {
            ASSERT_EQ(out.left[n], 0.0f) << "catalog id " << id;
            ASSERT_EQ(out.right[n], 0.0f) << "catalog id " << id;
        }
    }
}
} // namespace
