#include "ColourTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using namespace colourtest;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The products this engine runs, and those among them whose algorithms are built.
const std::int32_t colourIds[] = { 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 49, 50, 51, 52, 53, 54 };
const std::int32_t builtIds[] = { 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 49, 50, 51, 52, 53, 54 };

void expectIdentical(const Stereo& a, const Stereo& b)
{
    ASSERT_EQ(a.left.size(), b.left.size());
    for (std::size_t n = 0; n < a.left.size(); ++n)
    {
        ASSERT_EQ(a.left[n], b.left[n]) << "left, frame " << n;
        ASSERT_EQ(a.right[n], b.right[n]) << "right, frame " << n;
    }
}

// The input delayed by `latency` frames, zeros before.
Stereo delayed(const Stereo& input, std::int32_t latency)
{
    Stereo out = silence(input.left.size());
    for (std::size_t n = static_cast<std::size_t>(latency); n < input.left.size(); ++n)
    {
        out.left[n] = input.left[n - static_cast<std::size_t>(latency)];
        out.right[n] = input.right[n - static_cast<std::size_t>(latency)];
    }
    return out;
}

TEST(ColourEngineFrame, LeavesSamplesUntouchedUntilPrepared)
{
    ColourEngine engine(24);
    EXPECT_FALSE(engine.isPrepared());
    EXPECT_EQ(engine.sampleRate(), 48000.0);
    EXPECT_EQ(engine.latencySamples(), 0);
    const Values values(24);
    for (const float* v : { values.data(), static_cast<const float*>(nullptr) })
    {
        float left = 0.25f;
        float right = nan;
        engine.processBlock(&left, &right, 1, v);
        EXPECT_EQ(left, 0.25f);
        EXPECT_TRUE(std::isnan(right));
    }
}

TEST(ColourEngineFrame, TakesTheParameterCountFromTheCatalog)
{
    struct Case
    {
        std::int32_t id;
        std::int32_t count;
    };
    const Case cases[] = { { 21, 7 }, { 23, 7 }, { 51, 7 }, { 52, 7 }, { 22, 6 }, { 30, 6 }, { 49, 6 }, { 50, 6 },
                           { 54, 6 }, { 24, 5 }, { 29, 5 }, { 53, 5 }, { 0, 2 },  { 40, 2 }, { -3, 2 } };
    for (const Case& c : cases)
        EXPECT_EQ(ColourEngine(c.id).parameterCount(), c.count) << "id " << c.id;
}

// The product runs at the sanitised rate: its transport latency, 4 ms truncated, follows it.
TEST(ColourEngineFrame, SanitisesTheSampleRateForTheProduct)
{
    struct Case
    {
        double requested;
        double rate;
        std::int32_t latency;
    };
    const Case cases[] = {
        { 44100.0, 44100.0, 176 },
        { 48000.0, 48000.0, 192 },
        { 96000.0, 96000.0, 384 },
        { std::numeric_limits<double>::quiet_NaN(), 48000.0, 192 },
        { -std::numeric_limits<double>::infinity(), 48000.0, 192 },
        { 0.0, 8000.0, 32 },
        { -96000.0, 8000.0, 32 },
        { 2.0e6, 384000.0, 1536 },
    };
    for (const Case& c : cases)
    {
        ColourEngine engine(21);
        engine.prepare(c.requested, 512);
        EXPECT_EQ(engine.sampleRate(), c.rate) << "requested " << c.requested;
        EXPECT_EQ(engine.latencySamples(), c.latency) << "requested " << c.requested;
        const Stereo out = render(engine, noise(2000, 1.0f), Values(21).data());
        for (std::size_t n = 0; n < out.left.size(); ++n)
            ASSERT_TRUE(std::isfinite(out.left[n]) && std::isfinite(out.right[n])) << "frame " << n;
    }
}

TEST(ColourEngineFrame, ReportsTheTransportAnalysisAndOversamplerLatencies)
{
    struct Case
    {
        std::int32_t id;
        std::int32_t at48k;
        std::int32_t at44k1;
    };
    // The oversampled products delay by the oversampler's 21 frames at any rate.
    const Case cases[] = { { 21, 192, 176 }, { 23, 192, 176 }, { 50, 1440, 1323 }, { 51, 1440, 1323 },
                           { 22, 21, 21 },   { 24, 21, 21 },   { 29, 21, 21 },     { 30, 0, 0 },
                           { 49, 0, 0 },     { 52, 21, 21 },   { 53, 0, 0 },       { 54, 21, 21 } };
    for (const Case& c : cases)
    {
        ColourEngine engine(c.id);
        engine.prepare(48000.0, 512);
        EXPECT_EQ(engine.latencySamples(), c.at48k) << "id " << c.id;
        engine.prepare(44100.0, 512);
        EXPECT_EQ(engine.latencySamples(), c.at44k1) << "id " << c.id;
    }
}

TEST(ColourEngineFrame, MixZeroGivesTheInputBackAlignedWithTheLatency)
{
    const Stereo input = noise(4000, 0.9f);
    for (const std::int32_t id : colourIds)
    {
        SCOPED_TRACE(testing::Message() << "id " << id);
        ColourEngine engine(id);
        engine.prepare(48000.0, 512);
        Values values(id);
        values.set("mix", 0.0f).set("output", -24.0f);
        expectIdentical(render(engine, input, values.data()), delayed(input, engine.latencySamples()));
    }
}

TEST(ColourEngineFrame, OutputGainActsOnTheWetSignalOnly)
{
    const Stereo input = noise(3000, 0.5f);
    for (const std::int32_t id : builtIds)
    {
        SCOPED_TRACE(testing::Message() << "id " << id);
        Values values(id);
        values.set("mix", 0.0f);
        const Stereo dry = renderProduct(id, input, values);
        values.set("mix", 1.0f);
        if (id == 23)
            values.set("noise", 0.0f);
        const Stereo wet = renderProduct(id, input, values);
        values.set("output", -6.0f).set("mix", 0.4f);
        const Stereo blended = renderProduct(id, input, values);
        const double gain = std::pow(10.0, -0.3);
        for (std::size_t n = 0; n < input.left.size(); ++n)
        {
            const double expected = dry.left[n] + (wet.left[n] * gain - dry.left[n]) * 0.4;
            ASSERT_NEAR(blended.left[n], expected, 1.0e-6) << "frame " << n;
        }
    }
}

TEST(ColourEngineFrame, RunsOnTheProductDefaultsWithoutValues)
{
    const Stereo input = noise(3000, 0.7f);
    for (const std::int32_t id : colourIds)
    {
        SCOPED_TRACE(testing::Message() << "id " << id);
        ColourEngine withDefaults(id);
        withDefaults.prepare(48000.0, 512);
        ColourEngine withoutValues(id);
        withoutValues.prepare(48000.0, 512);
        expectIdentical(render(withoutValues, input, nullptr), render(withDefaults, input, Values(id).data()));
    }
}

TEST(ColourEngineFrame, NonFiniteInputSoundsLikeSilence)
{
    Stereo broken = noise(3000, 0.5f);
    Stereo guarded = broken;
    for (std::size_t n = 100; n < 2000; n += 7)
    {
        broken.left[n] = n % 2 == 0 ? nan : inf;
        broken.right[n + 3] = -inf;
        guarded.left[n] = 0.0f;
        guarded.right[n + 3] = 0.0f;
    }
    for (const std::int32_t id : colourIds)
    {
        SCOPED_TRACE(testing::Message() << "id " << id);
        expectIdentical(renderProduct(id, broken, Values(id)), renderProduct(id, guarded, Values(id)));
    }
}

// Every colour id runs its product; the stand-in serves ids of no colour row, and passes their input through.
TEST(ColourEngineFrame, IdsOfNoColourProductPassTheirInputThrough)
{
    const Stereo input = noise(3000, 0.8f);
    for (const std::int32_t id : { 0, 40, -3 })
    {
        ColourEngine engine(id);
        for (const double sampleRate : { 48000.0, 44100.0, 96000.0 })
        {
            SCOPED_TRACE(testing::Message() << "id " << id << " at " << sampleRate);
            engine.prepare(sampleRate, 512);
            EXPECT_EQ(engine.latencySamples(), 0);
            expectIdentical(render(engine, input, Values(id).data()), input);
        }
    }
}

TEST(ColourEngineFrame, TailsEndInExactZerosWithoutPassingThroughSubnormals)
{
    // Two seconds: the DC blockers' 5 Hz pole takes about a second and a half to ring down to 1e-20.
    Stereo input = noise(96000, 1.0f);
    std::fill(input.left.begin() + 4000, input.left.end(), 0.0f);
    std::fill(input.right.begin() + 4000, input.right.end(), 0.0f);
    for (const std::int32_t id : builtIds)
    {
        SCOPED_TRACE(testing::Message() << "id " << id);
        Values values(id);
        if (id == 23)
            values.set("noise", 0.0f);
        const Stereo out = renderProduct(id, input, values);
        for (std::size_t n = 0; n < out.left.size(); ++n)
        {
            ASSERT_NE(std::fpclassify(out.left[n]), FP_SUBNORMAL) << "frame " << n;
            ASSERT_NE(std::fpclassify(out.right[n]), FP_SUBNORMAL) << "frame " << n;
        }
        EXPECT_EQ(out.left.back(), 0.0f);
        EXPECT_EQ(out.right.back(), 0.0f);
    }
}

TEST(ColourEngineFrame, HugeInputsAndExtremeSettingsStayFinite)
{
    Stereo input = noise(6000, 1.0f);
    for (std::size_t n = 1000; n < 1300; ++n)
    {
        input.left[n] = n % 2 == 0 ? 1.0e30f : -1.0e30f;
        input.right[n] = 3.0e38f;
    }
    for (const std::int32_t id : builtIds)
    {
        SCOPED_TRACE(testing::Message() << "id " << id);
        const duzazederu::ProductDescriptor d = duzazederu::buildColourDescriptor(id);
        for (const bool atMaximum : { false, true })
        {
            Values values(id);
            for (int i = 0; i < d.parameterCount; ++i)
                values.set(d.parameters[i].id, atMaximum ? d.parameters[i].maximum : d.parameters[i].minimum);
            values.set("output", 12.0f).set("mix", 1.0f);
            const Stereo out = renderProduct(id, input, values);
            for (std::size_t n = 0; n < out.left.size(); ++n)
                ASSERT_TRUE(std::isfinite(out.left[n]) && std::isfinite(out.right[n])) << "frame " << n;
        }
    }
}

TEST(ColourEngineFrame, PrepareStartsTheSignalAfreshButNotTheNoise)
{
    const Stereo input = noise(5000, 0.6f);
    for (const std::int32_t id : builtIds)
    {
        SCOPED_TRACE(testing::Message() << "id " << id);
        Values values(id);
        if (id == 23)
            values.set("noise", 0.0f);
        if (id == 30)
            values.set("jitter", 0.0f);
        ColourEngine engine(id);
        engine.prepare(48000.0, 512);
        const Stereo first = render(engine, input, values.data());
        engine.prepare(48000.0, 512);
        expectIdentical(render(engine, input, values.data()), first);
    }

    // Mirkol draws two noise samples per frame, hiss or not; a new prepare continues the sequence. On silence
    // at full hiss and mix the output is the DC-blocked hiss alone: 0.003 n, left first.
    duzazederu::colourprimitives::NoiseSource reference;
    ColourEngine mirkol(23);
    mirkol.prepare(48000.0, 512);
    render(mirkol, input, Values(23).set("noise", 0.0f).data());
    mirkol.prepare(44100.0, 512);
    for (std::size_t n = 0; n < 2 * input.left.size(); ++n)
        reference.next();
    const Stereo hiss = render(mirkol, silence(2000), Values(23).set("noise", 1.0f).set("mix", 1.0f).data());
    duzazederu::colourprimitives::DcBlocker left;
    duzazederu::colourprimitives::DcBlocker right;
    left.prepare(44100.0);
    right.prepare(44100.0);
    for (std::size_t n = 0; n < hiss.left.size(); ++n)
    {
        ASSERT_EQ(hiss.left[n], left.process(reference.next() * 0.003f)) << "frame " << n;
        ASSERT_EQ(hiss.right[n], right.process(reference.next() * 0.003f)) << "frame " << n;
    }
}

TEST(ColourEngineFrame, KeepsAtMostTheFirst2048SamplesOfACabinetResponse)
{
    ColourEngine engine(53);
    EXPECT_TRUE(engine.impulseResponse().empty());

    std::vector<float> response(5000);
    for (std::size_t i = 0; i < response.size(); ++i)
        response[i] = static_cast<float>(i) * 0.001f;
    engine.setImpulseResponse(response.data(), response.size());
    EXPECT_EQ(engine.impulseResponse(), std::vector<float>(response.begin(), response.begin() + 2048));

    engine.prepare(48000.0, 512);
    EXPECT_EQ(engine.impulseResponse().size(), 2048u) << "a response survives prepare";

    engine.setImpulseResponse(response.data(), 300);
    EXPECT_EQ(engine.impulseResponse(), std::vector<float>(response.begin(), response.begin() + 300));

    engine.setImpulseResponse(nullptr, 0);
    EXPECT_EQ(engine.impulseResponse(), std::vector<float>({ 1.0f })) << "an empty response is a unit impulse";
}
} // namespace
