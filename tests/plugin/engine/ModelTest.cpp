#include "plugin/Model.h"

#include "catalog/Catalog.h"
#include "engines/colour/ColourEngine.h"
#include "engines/dynamics/DynamicsEngine.h"
#include "engines/instrument/InstrumentEngine.h"
#include "engines/time/TimeEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using halvo::Engine;
using halvo::Model;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// ---------------------------------------------------------------------------------------------
// Recording fakes. Each states the contract of the family it stands for; the wrapper forwards what a
// contract states and answers neutrally for the rest, whatever else the class happens to have.

// What every family has: construction from the catalog id, prepare and a frame that doubles its input.
struct FakeEffect
{
    static constexpr duzazederu::EngineContract contract { false, false, false, false, false };

    explicit FakeEffect(std::int32_t id) : catalogId(id) {}

    void prepare(double sampleRate, std::int32_t) { preparedRate = sampleRate; }

    void processBlock(float* left, float* right, std::int32_t frames, const float*) noexcept
    {
        for (std::int32_t i = 0; i < frames; ++i)
        {
            left[i] *= 2.0f;
            right[i] *= 2.0f;
        }
    }

    std::int32_t catalogId;
    double preparedRate = 0.0;
};

// Dynamics-like: per-band meters, a gain-reduction meter and a latency.
struct FakeMeters : FakeEffect
{
    static constexpr duzazederu::EngineContract contract { true, true, false, false, false };

    using FakeEffect::FakeEffect;

    // Reading outside the four bands is the wrapper's fault; answer it with a value no test expects.
    float bandReduction(std::int32_t band) const noexcept
    {
        return band >= 0 && band <= 3 ? bands[static_cast<std::size_t>(band)] : nan;
    }
    std::array<float, 4> bandReductions() const noexcept { return bands; }
    float gainReduction() const noexcept { return reduction; }
    std::int32_t latencySamples() const noexcept { return latency; }

    std::array<float, 4> bands { 1.0f, 2.0f, 3.0f, 4.0f };
    float reduction = 0.0f;
    std::int32_t latency = 0;
};

// Colour-like: takes a cabinet response and keeps a copy of what it was handed.
struct FakeCabinet : FakeEffect
{
    static constexpr duzazederu::EngineContract contract { true, false, false, true, false };

    using FakeEffect::FakeEffect;

    void setImpulseResponse(const float* samples, std::size_t count) { received.assign(samples, samples + count); }
    std::int32_t latencySamples() const noexcept { return latency; }

    std::vector<float> received;
    std::int32_t latency = 0;
};

struct NoteEvent
{
    enum class Kind
    {
        on,
        off,
        allOff
    };

    Kind kind;
    std::int32_t note;
    float velocity;

    bool operator==(const NoteEvent& other) const
    {
        return kind == other.kind && note == other.note && velocity == other.velocity;
    }
};

std::ostream& operator<<(std::ostream& out, const NoteEvent& e)
{
    const char* kinds[] = { "on", "off", "allOff" };
    return out << kinds[static_cast<int>(e.kind)] << "(" << e.note << ", " << e.velocity << ")";
}

// Instrument-like: records the MIDI operations it receives. It also has a latency its contract does not
// state, which an instrument product must never report.
struct FakeInstrument : FakeEffect
{
    static constexpr duzazederu::EngineContract contract { false, false, true, false, false };

    using FakeEffect::FakeEffect;

    void noteOn(std::int32_t note, float velocity) noexcept
    {
        events.push_back({ NoteEvent::Kind::on, note, velocity });
    }
    void noteOff(std::int32_t note) noexcept { events.push_back({ NoteEvent::Kind::off, note, 0.0f }); }
    void allNotesOff() noexcept { events.push_back({ NoteEvent::Kind::allOff, -1, 0.0f }); }
    void setPitchBend(double semitones) noexcept { bends.push_back(semitones); }
    std::int32_t latencySamples() const noexcept { return 99; }

    std::vector<NoteEvent> events;
    std::vector<double> bends;
};

// Every operation a family may lack, with awkward arguments.
void callEveryOptionalOperation(Engine& engine)
{
    engine.noteOn(60, 1.0f);
    engine.noteOn(200, nan);
    engine.noteOff(60);
    engine.noteOff(-3);
    engine.allNotesOff();
    engine.setPitchBend(nan);
    engine.setPitchBend(2.0f);
    engine.setImpulseResponse(std::vector<float>(5000, 0.5f));
}

// The frame of the fakes doubles its input: a forwarded process call shows in the output.
void expectFrameForwarded(Engine& engine)
{
    float left = 0.25f;
    float right = -0.5f;
    engine.process(&left, &right, nullptr);
    EXPECT_EQ(left, 0.5f);
    EXPECT_EQ(right, -1.0f);
}

// ---------------------------------------------------------------------------------------------
// Forwarding common to every family.

TEST(ModelForwarding, BuildsTheEngineFromTheCatalogIdAndForwardsPrepareAndProcess)
{
    Model<FakeEffect> model(42);
    Engine& engine = model;
    EXPECT_EQ(model.wrapped().catalogId, 42);

    engine.prepare(44100.0, 512);
    EXPECT_EQ(model.wrapped().preparedRate, 44100.0);
    expectFrameForwarded(engine);
}

// ---------------------------------------------------------------------------------------------
// Meters and latency.

TEST(ModelMeters, BandIndexIsClampedToTheFourBands)
{
    Model<FakeMeters> model(5);
    Engine& engine = model;
    struct Case
    {
        std::int32_t band;
        float expected;
    };
    const Case cases[] = {
        { std::numeric_limits<std::int32_t>::min(), 1.0f },
        { -1, 1.0f },
        { 0, 1.0f },
        { 1, 2.0f },
        { 2, 3.0f },
        { 3, 4.0f },
        { 4, 4.0f },
        { 7, 4.0f },
        { std::numeric_limits<std::int32_t>::max(), 4.0f },
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine.bandReduction(c.band), c.expected) << "band " << c.band;
    EXPECT_EQ(engine.bandReductions(), (std::array<float, 4> { 1.0f, 2.0f, 3.0f, 4.0f }));
}

TEST(ModelMeters, GainReductionAndLatencyFollowTheEngine)
{
    Model<FakeMeters> model(9);
    Engine& engine = model;
    EXPECT_EQ(engine.gainReduction(), 0.0f);
    EXPECT_EQ(engine.latencySamples(), 0);

    model.wrapped().reduction = 7.5f;
    model.wrapped().latency = 441;
    EXPECT_EQ(engine.gainReduction(), 7.5f);
    EXPECT_EQ(engine.latencySamples(), 441);

    Model<FakeCabinet> cabinet(21);
    cabinet.wrapped().latency = 192;
    EXPECT_EQ(static_cast<Engine&>(cabinet).latencySamples(), 192);
}

TEST(ModelMeters, FamiliesWithoutMetersReadZero)
{
    Model<FakeEffect> effect(38);
    Model<FakeCabinet> cabinet(53);
    Model<FakeInstrument> instrument(55);
    Engine* engines[] = { &effect, &cabinet, &instrument };
    for (Engine* engine : engines)
    {
        for (std::int32_t band : { -1, 0, 2, 3, 7 })
            EXPECT_EQ(engine->bandReduction(band), 0.0f) << "band " << band;
        EXPECT_EQ(engine->gainReduction(), 0.0f);
    }
    EXPECT_EQ(static_cast<Engine&>(effect).latencySamples(), 0);
    EXPECT_EQ(static_cast<Engine&>(instrument).latencySamples(), 0);
}

// ---------------------------------------------------------------------------------------------
// MIDI operations of the instrument family.

class ModelInstrument : public testing::Test
{
protected:
    Model<FakeInstrument> model { 55 };
    Engine& engine = model;
    const std::vector<NoteEvent>& events() { return model.wrapped().events; }
};

TEST_F(ModelInstrument, PitchBendIsFiniteAndWithinFourOctaves)
{
    struct Case
    {
        float semitones;
        double stored;
    };
    const Case cases[] = {
        { 100.0f, 48.0 },
        { -60.0f, -48.0 },
        { 48.0f, 48.0 },
        { -48.0f, -48.0 },
        { nan, 0.0 },
        { infinity, 0.0 },
        { -infinity, 0.0 },
        { 1.5f, 1.5 },
        { -2.0f, -2.0 },
        // Widened, not rounded to a decimal: the stored value is exactly the float's value.
        { 0.1f, static_cast<double>(0.1f) },
    };
    for (const Case& c : cases)
    {
        engine.setPitchBend(c.semitones);
        ASSERT_FALSE(model.wrapped().bends.empty());
        EXPECT_EQ(model.wrapped().bends.back(), c.stored) << "bend " << c.semitones;
    }
    EXPECT_EQ(model.wrapped().bends.size(), std::size(cases));
}

TEST_F(ModelInstrument, NoteOnOutsideTheKeyboardOrWithBadVelocityIsIgnored)
{
    engine.noteOn(128, 1.0f);
    engine.noteOn(-1, 1.0f);
    engine.noteOn(60, nan);
    engine.noteOn(60, infinity);
    engine.noteOn(60, -infinity);
    EXPECT_TRUE(events().empty());
}

TEST_F(ModelInstrument, NotesAreForwardedAndZeroVelocityReleases)
{
    engine.noteOn(0, 0.25f);
    engine.noteOn(127, 1.0f);
    engine.noteOn(60, 0.0f);
    engine.noteOn(61, -0.5f);
    engine.noteOff(64);
    engine.allNotesOff();

    const std::vector<NoteEvent> expected = {
        { NoteEvent::Kind::on, 0, 0.25f },  { NoteEvent::Kind::on, 127, 1.0f }, { NoteEvent::Kind::off, 60, 0.0f },
        { NoteEvent::Kind::off, 61, 0.0f }, { NoteEvent::Kind::off, 64, 0.0f }, { NoteEvent::Kind::allOff, -1, 0.0f },
    };
    EXPECT_EQ(events(), expected);
}

TEST_F(ModelInstrument, ImpulseResponseIsNotForwarded)
{
    engine.setImpulseResponse(std::vector<float>(300, 1.0f));
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(model.wrapped().bends.empty());
    expectFrameForwarded(engine);
}

// ---------------------------------------------------------------------------------------------
// Cabinet impulse response.

TEST(ModelImpulseResponse, ResponsesAreCutToTheirFirst2048Samples)
{
    struct Case
    {
        std::size_t length;
        std::size_t kept;
    };
    const Case cases[] = { { 5000, 2048 }, { 2049, 2048 }, { 2048, 2048 }, { 300, 300 }, { 0, 0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("length " + std::to_string(c.length));
        std::vector<float> response(c.length);
        for (std::size_t i = 0; i < response.size(); ++i)
            response[i] = std::exp(-0.001f * static_cast<float>(i)) * (i % 2 == 0 ? 1.0f : -1.0f);

        Model<FakeCabinet> model(53);
        static_cast<Engine&>(model).setImpulseResponse(response);
        const std::vector<float> expected(response.begin(), response.begin() + static_cast<std::ptrdiff_t>(c.kept));
        EXPECT_EQ(model.wrapped().received, expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Operations a family lacks: nothing happens and nothing fails.

TEST(ModelMissingOperations, LeaveTheEngineAsItWas)
{
    Model<FakeEffect> effect(38);
    callEveryOptionalOperation(effect);
    expectFrameForwarded(effect);

    Model<FakeMeters> meters(2);
    meters.wrapped().reduction = 3.0f;
    meters.wrapped().latency = 12;
    callEveryOptionalOperation(meters);
    expectFrameForwarded(meters);
    EXPECT_EQ(meters.gainReduction(), 3.0f);
    EXPECT_EQ(meters.latencySamples(), 12);
    EXPECT_EQ(meters.bandReduction(1), 2.0f);

    // The cabinet family takes the response but none of the MIDI operations.
    Model<FakeCabinet> cabinet(53);
    callEveryOptionalOperation(cabinet);
    expectFrameForwarded(cabinet);
    EXPECT_EQ(cabinet.wrapped().received, std::vector<float>(2048, 0.5f));
}

// ---------------------------------------------------------------------------------------------
// makeEngine: the family of the id, observed through the interface.

enum class Kind
{
    dynamics,
    colour,
    time,
    instrument
};

Kind kindOf(Engine& engine)
{
    if (dynamic_cast<Model<duzazederu::DynamicsEngine>*>(&engine) != nullptr)
        return Kind::dynamics;
    if (dynamic_cast<Model<duzazederu::ColourEngine>*>(&engine) != nullptr)
        return Kind::colour;
    if (dynamic_cast<Model<duzazederu::TimeEngine>*>(&engine) != nullptr)
        return Kind::time;
    EXPECT_NE(dynamic_cast<Model<duzazederu::InstrumentEngine>*>(&engine), nullptr);
    return Kind::instrument;
}

TEST(ModelFactory, MakesTheEngineOfTheIdsFamily)
{
    struct Case
    {
        std::int32_t id;
        Kind kind;
    };
    const Case cases[] = {
        { -5, Kind::dynamics },   { 0, Kind::dynamics },    { 1, Kind::dynamics },    { 2, Kind::dynamics },
        { 20, Kind::dynamics },   { 21, Kind::colour },     { 30, Kind::colour },     { 31, Kind::time },
        { 38, Kind::time },       { 48, Kind::time },       { 49, Kind::colour },     { 54, Kind::colour },
        { 55, Kind::instrument }, { 62, Kind::instrument }, { 63, Kind::instrument }, { 100, Kind::instrument },
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<Engine> engine = halvo::makeEngine(c.id);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(kindOf(*engine), c.kind) << "catalog id " << c.id;
    }
}

// What the product's engine does with a test frame, given values at their defaults.
enum class Behaviour
{
    passesWithMixOff,       // prepared, "mix" at 0 (or no mix at all): the input comes back exactly, as late as
                            // the reported latency
    untouchedUntilPrepared, // not prepared: the samples are left as they are
    silent,                 // an instrument without notes writes silence over its input
};

std::array<float, duzazederu::maxParameters> defaultsWithMixOff(std::int32_t catalogId)
{
    const duzazederu::ProductDescriptor d = duzazederu::buildProductDescriptor(catalogId);
    std::array<float, duzazederu::maxParameters> values {};
    for (int i = 0; i < d.parameterCount; ++i)
        values[static_cast<std::size_t>(i)] =
            std::string(d.parameters[i].id) == "mix" ? d.parameters[i].minimum : d.parameters[i].defaultValue;
    return values;
}

TEST(ModelFactory, EachFamilyBehavesAsItsProductsPromise)
{
    struct Case
    {
        std::int32_t id;
        Behaviour behaviour;
    };
    const Case cases[] = {
        { -5, Behaviour::passesWithMixOff },
        { 0, Behaviour::passesWithMixOff },
        { 1, Behaviour::passesWithMixOff },
        { 2, Behaviour::passesWithMixOff },
        { 20, Behaviour::passesWithMixOff },
        { 30, Behaviour::passesWithMixOff },
        { 49, Behaviour::passesWithMixOff },
        { 53, Behaviour::passesWithMixOff },
        { 54, Behaviour::passesWithMixOff },
        { 31, Behaviour::untouchedUntilPrepared },
        { 38, Behaviour::untouchedUntilPrepared },
        { 48, Behaviour::untouchedUntilPrepared },
        { 55, Behaviour::silent },
        { 61, Behaviour::silent },
        { 62, Behaviour::silent },
        { 100, Behaviour::silent },
    };
    const float input[][2] = { { 0.25f, -0.5f }, { 0.0f, 0.0f }, { -0.75f, 0.125f }, { 1.0f, -1.0f } };

    for (const Case& c : cases)
    {
        SCOPED_TRACE("catalog id " + std::to_string(c.id));
        const std::unique_ptr<Engine> engine = halvo::makeEngine(c.id);
        const std::array<float, duzazederu::maxParameters> values = defaultsWithMixOff(c.id);
        if (c.behaviour != Behaviour::untouchedUntilPrepared)
            engine->prepare(48000.0, 64);

        // MIDI is only for instruments, and a response only for the cabinet; neither may disturb the rest.
        if (c.behaviour != Behaviour::silent)
            callEveryOptionalOperation(*engine);
        else
            engine->setImpulseResponse(std::vector<float>(5000, 0.5f));

        // A product that reports a latency gives the input back that much later, silence before it.
        const auto late = c.behaviour == Behaviour::passesWithMixOff
                              ? static_cast<std::size_t>(engine->latencySamples())
                              : std::size_t { 0 };
        for (std::size_t n = 0; n < std::size(input) + late; ++n)
        {
            float left = n < std::size(input) ? input[n][0] : 0.0f;
            float right = n < std::size(input) ? input[n][1] : 0.0f;
            engine->process(&left, &right, values.data());
            const bool heard = c.behaviour != Behaviour::silent && n >= late;
            EXPECT_EQ(left, heard ? input[n - late][0] : 0.0f) << "frame " << n;
            EXPECT_EQ(right, heard ? input[n - late][1] : 0.0f) << "frame " << n;
        }

        if (c.behaviour == Behaviour::silent)
            EXPECT_EQ(engine->latencySamples(), 0);
        if (kindOf(*engine) != Kind::dynamics)
        {
            EXPECT_EQ(engine->bandReduction(2), 0.0f);
            EXPECT_EQ(engine->gainReduction(), 0.0f);
        }
    }
}

// The stand-in engines measure what a family's frame costs around a product that does nothing: at the row's
// default values the input comes back exactly, as late as the row's latency, and an instrument's is silent.
TEST(ModelFactory, StandInEnginesOnlyPassTheirInputThrough)
{
    const std::int32_t rows[] = { 2, 19, 21, 30, 50, 31, 38, 55, 61 };
    const float input[][2] = { { 0.25f, -0.5f }, { 0.0f, 0.0f }, { -0.75f, 0.125f }, { 1.0f, -1.0f } };
    for (const std::int32_t id : rows)
    {
        SCOPED_TRACE("catalog id " + std::to_string(id));
        const std::unique_ptr<Engine> engine = halvo::makeStandInEngine(id);
        EXPECT_EQ(kindOf(*engine), kindOf(*halvo::makeEngine(id)));
        engine->prepare(48000.0, 64);
        const duzazederu::ProductDescriptor d = duzazederu::buildProductDescriptor(id);
        std::array<float, duzazederu::maxParameters> values {};
        for (int i = 0; i < d.parameterCount; ++i)
            values[static_cast<std::size_t>(i)] = d.parameters[i].defaultValue;

        const bool silent = duzazederu::familyOf(id) == duzazederu::Family::instrument;
        const auto late = static_cast<std::size_t>(engine->latencySamples());
        for (std::size_t n = 0; n < std::size(input) + late; ++n)
        {
            float left = n < std::size(input) ? input[n][0] : 0.0f;
            float right = n < std::size(input) ? input[n][1] : 0.0f;
            engine->process(&left, &right, values.data());
            const bool heard = !silent && n >= late;
            EXPECT_EQ(left, heard ? input[n - late][0] : 0.0f) << "frame " << n;
            EXPECT_EQ(right, heard ? input[n - late][1] : 0.0f) << "frame " << n;
        }
    }
}
} // namespace
