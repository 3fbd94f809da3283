#include "DynamicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
using namespace dynamicstest;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr std::int32_t productIds[] = { 2, 3, 4, 5, 6, 7, 8, 9, 10 };

void expectIdentical(const Rendered& a, const Rendered& b)
{
    ASSERT_EQ(a.left.size(), b.left.size());
    for (std::size_t n = 0; n < a.left.size(); ++n)
    {
        ASSERT_EQ(a.left[n], b.left[n]) << "left, frame " << n;
        ASSERT_EQ(a.right[n], b.right[n]) << "right, frame " << n;
        ASSERT_EQ(a.reduction[n], b.reduction[n]) << "reduction, frame " << n;
    }
}

TEST(DynamicsFrame, IdsWithoutAProductPassAudioThrough)
{
    for (const std::int32_t id : { -7, 0, 1, 21, 63 })
    {
        SCOPED_TRACE("catalog id " + std::to_string(id));
        DynamicsEngine engine(id);
        engine.prepare(48000.0, 512);
        const Values values {};
        for (const float* v : { values.data(), static_cast<const float*>(nullptr) })
        {
            float left = 0.25f;
            float right = -0.75f;
            engine.process(&left, &right, v);
            EXPECT_EQ(left, 0.25f);
            EXPECT_EQ(right, -0.75f);
        }
        float left = nan;
        float right = -inf;
        engine.process(&left, &right, nullptr);
        EXPECT_EQ(left, 0.0f) << "the input guard still runs";
        EXPECT_EQ(right, 0.0f);
        EXPECT_EQ(engine.gainReduction(), 0.0f);
        EXPECT_EQ(engine.latencySamples(), 0);
        for (const std::int32_t band : { -3, 0, 1, 2, 3, 7 })
            EXPECT_EQ(engine.bandReduction(band), 0.0f);
    }
}

TEST(DynamicsFrame, InvalidSampleRatesFallBackTo44100)
{
    struct Case
    {
        double requested;
        double stored;
    };
    const Case cases[] = {
        { 0.0, 44100.0 },      { std::nan(""), 44100.0 }, { std::numeric_limits<double>::infinity(), 44100.0 },
        { -48000.0, 44100.0 }, { 7999.0, 44100.0 },       { 8000.0, 8000.0 },
        { 48000.0, 48000.0 },  { 192000.0, 192000.0 },
    };
    for (const Case& c : cases)
    {
        DynamicsEngine engine(9);
        EXPECT_EQ(engine.sampleRate(), 44100.0) << "before prepare";
        engine.prepare(c.requested, 256);
        EXPECT_EQ(engine.sampleRate(), c.stored) << "requested " << c.requested;
        EXPECT_EQ(engine.latencySamples(), static_cast<std::int32_t>(std::ceil(0.01 * c.stored)));
    }
}

TEST(DynamicsFrame, OnlyTheLimiterHasLatency)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 22050.0 })
        for (std::int32_t id = -1; id <= 21; ++id)
        {
            DynamicsEngine engine(id);
            EXPECT_EQ(engine.latencySamples(), 0);
            engine.prepare(rate, 512);
            const std::int32_t expected = id == 9 ? static_cast<std::int32_t>(std::ceil(0.01 * rate)) : 0;
            EXPECT_EQ(engine.latencySamples(), expected) << "catalog id " << id << " at " << rate << " Hz";
        }
    DynamicsEngine engine(9);
    engine.prepare(44100.0, 512);
    EXPECT_EQ(engine.latencySamples(), 441);
    engine.prepare(48000.0, 512);
    EXPECT_EQ(engine.latencySamples(), 480);
}

TEST(DynamicsFrame, AnImpulseComesOutExactlyAsLateAsTheReportedLatency)
{
    // What a host compensates for is what every id delays by: the first sound of an impulse leaves after
    // exactly latencySamples() frames, for products and for the ids that pass audio through alike.
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (std::int32_t id = -1; id <= 21; ++id)
        {
            DynamicsEngine engine(id);
            engine.prepare(sampleRate, 512);
            const auto latency = static_cast<std::size_t>(engine.latencySamples());
            Signal impulse(latency + 64, 0.0f);
            impulse[0] = 0.5f;
            const Rendered out = render(engine, impulse, settings(id));
            std::size_t first = 0;
            while (first < out.left.size() && out.left[first] == 0.0f)
                ++first;
            EXPECT_EQ(first, latency) << "catalog id " << id << " at " << sampleRate << " Hz";
        }
}

TEST(DynamicsFrame, BandValuesAreZeroForEveryProductAndTheBandIsClamped)
{
    for (const std::int32_t id : productIds)
    {
        DynamicsEngine engine(id);
        engine.prepare(48000.0, 512);
        render(engine, noise(4800, 1, 0.8f), settings(id));
        for (const std::int32_t band : { std::numeric_limits<std::int32_t>::min(), -3, 0, 1, 2, 3, 7 })
            EXPECT_EQ(engine.bandReduction(band), 0.0f) << "catalog id " << id << ", band " << band;
    }
}

TEST(DynamicsFrame, MissingValuesMeanDefaultsAndANaNValueMeansItsDefault)
{
    for (const std::int32_t id : productIds)
    {
        SCOPED_TRACE("catalog id " + std::to_string(id));
        const Signal left = noise(9600, 2, 0.8f);
        const Signal right = noise(9600, 3, 0.8f);
        const Values defaults = settings(id);

        DynamicsEngine withDefaults(id);
        withDefaults.prepare(48000.0, 512);
        const Rendered expected = render(withDefaults, left, right, defaults.data());

        DynamicsEngine withoutValues(id);
        withoutValues.prepare(48000.0, 512);
        expectIdentical(render(withoutValues, left, right, nullptr), expected);

        const duzazederu::ProductDescriptor d = duzazederu::buildDynamicsDescriptor(id);
        for (int i = 0; i < d.parameterCount; ++i)
        {
            Values broken = defaults;
            broken[static_cast<std::size_t>(i)] = i % 2 == 0 ? nan : -inf;
            DynamicsEngine withNaN(id);
            withNaN.prepare(48000.0, 512);
            SCOPED_TRACE(d.parameters[i].id);
            expectIdentical(render(withNaN, left, right, broken.data()), expected);
        }
    }
}

TEST(DynamicsFrame, ValuesOutsideTheirRangeAreClamped)
{
    for (const std::int32_t id : productIds)
    {
        SCOPED_TRACE("catalog id " + std::to_string(id));
        const duzazederu::ProductDescriptor d = duzazederu::buildDynamicsDescriptor(id);
        Values beyond {};
        Values limits {};
        for (int i = 0; i < d.parameterCount; ++i)
        {
            const bool high = i % 2 == 0;
            beyond[static_cast<std::size_t>(i)] = high ? 1e6f : -1e6f;
            limits[static_cast<std::size_t>(i)] = high ? d.parameters[i].maximum : d.parameters[i].minimum;
        }
        const Signal signal = noise(4800, 4, 0.8f);
        DynamicsEngine a(id);
        DynamicsEngine b(id);
        a.prepare(48000.0, 512);
        b.prepare(48000.0, 512);
        expectIdentical(render(a, signal, signal, beyond.data()), render(b, signal, signal, limits.data()));
    }
}

TEST(DynamicsFrame, ANonFiniteInputSampleActsAsZero)
{
    for (const std::int32_t id : productIds)
    {
        SCOPED_TRACE("catalog id " + std::to_string(id));
        Signal broken = noise(4800, 5, 0.8f);
        Signal zeroed = broken;
        for (std::size_t n = 1000; n < 1300; n += 7)
        {
            broken[n] = n % 3 == 0 ? nan : (n % 3 == 1 ? inf : -inf);
            zeroed[n] = 0.0f;
        }
        const Values values = settings(id);
        DynamicsEngine a(id);
        DynamicsEngine b(id);
        a.prepare(48000.0, 512);
        b.prepare(48000.0, 512);
        expectIdentical(render(a, broken, values), render(b, zeroed, values));
    }
}

TEST(DynamicsFrame, PrepareClearsEverySignalState)
{
    for (const std::int32_t id : productIds)
    {
        SCOPED_TRACE("catalog id " + std::to_string(id));
        const Signal signal = noise(4800, 6, 0.8f);
        const Values values = settings(id);

        DynamicsEngine fresh(id);
        fresh.prepare(48000.0, 512);
        const Rendered expected = render(fresh, signal, values);

        // A different rate and a loud history first: the second prepare must leave no trace of either.
        DynamicsEngine reused(id);
        reused.prepare(96000.0, 512);
        render(reused, noise(9600, 7, 4.0f), values);
        reused.prepare(48000.0, 512);
        EXPECT_EQ(reused.gainReduction(), 0.0f);
        expectIdentical(render(reused, signal, values), expected);
    }
}

TEST(DynamicsFrame, MixAtZeroGivesTheDryInputBack)
{
    // Every product but the limiter, whose dry part is the delayed input (tested with the limiter).
    for (const std::int32_t id : { 2, 3, 4, 6, 7, 8, 10 })
    {
        SCOPED_TRACE("catalog id " + std::to_string(id));
        DynamicsEngine engine(id);
        engine.prepare(48000.0, 512);
        const Signal signal = noise(4800, 8, 0.8f);
        const Rendered out = render(engine, signal, settings(id, { { "mix", 0.0f } }));
        for (std::size_t n = 0; n < signal.size(); ++n)
            ASSERT_EQ(out.left[n], signal[n]) << "frame " << n;
    }
}

TEST(DynamicsFrame, LoudAndSilentInputStaysFiniteAndEndsInSilence)
{
    for (const std::int32_t id : productIds)
    {
        SCOPED_TRACE("catalog id " + std::to_string(id));
        DynamicsEngine engine(id);
        engine.prepare(44100.0, 512);
        const Rendered out = render(engine, noise(4410, 9, 1e6f) + constant(0.0, 441000), settings(id));
        for (std::size_t n = 0; n < out.left.size(); ++n)
        {
            ASSERT_TRUE(std::isfinite(out.left[n])) << "frame " << n;
            ASSERT_NE(std::fpclassify(out.left[n]), FP_SUBNORMAL) << "frame " << n;
            ASSERT_TRUE(std::isfinite(out.reduction[n])) << "frame " << n;
        }
        EXPECT_EQ(out.left.back(), 0.0f);
        EXPECT_EQ(out.right.back(), 0.0f);
    }
}
// A product's engine in the build this processor runs and in the baseline build, both prepared at 48 kHz.
struct BothBuilds
{
    explicit BothBuilds(std::int32_t id) : chosen(id), baseline(id)
    {
        baseline.useBaselineBuild();
        chosen.prepare(48000.0, 512);
        baseline.prepare(48000.0, 512);
    }

    DynamicsEngine chosen;
    DynamicsEngine baseline;
};

TEST(DynamicsFrame, BothBuildsOfTheFeedbackAndRmsLoopsSoundAlike)
{
    // On a processor with fused multiply-add the engine runs the loops built for it; the baseline build must
    // give the same sound within a float's rounding, through attack, compression and release.
    for (const std::int32_t id : { 2, 4 })
    {
        BothBuilds builds(id);
        DynamicsEngine& chosen = builds.chosen;
        DynamicsEngine& baseline = builds.baseline;
        const Values values = settings(id);
        double largest = 0.0;
        for (int n = 0; n < 48000; ++n)
        {
            const float level = n < 24000 ? 0.8f : 0.01f;
            const auto x = static_cast<float>(level * std::sin(0.0571 * n));
            float l1 = x, r1 = -0.5f * x, l2 = x, r2 = -0.5f * x;
            chosen.process(&l1, &r1, values.data());
            baseline.process(&l2, &r2, values.data());
            largest =
                std::max({ largest, std::fabs(static_cast<double>(l1) - l2), std::fabs(static_cast<double>(r1) - r2) });
        }
        EXPECT_LT(largest, 1e-5) << "catalog id " << id;
        EXPECT_NEAR(chosen.gainReduction(), baseline.gainReduction(), 1e-4) << "catalog id " << id;
    }
}

TEST(DynamicsFrame, TheWideBuildsOfTheSideBySideLoopsSoundTheSameBitForBit)
{
    // Loops built for four doubles to a vector as well as two take the same IEEE steps on every lane, so the
    // baseline build must give every sample and meter exactly, through attack, reduction and release.
    for (const std::int32_t id : { 8, 17 })
    {
        BothBuilds builds(id);
        DynamicsEngine& chosen = builds.chosen;
        DynamicsEngine& baseline = builds.baseline;
        const Values values = settings(id);
        // Blocks of 512 frames, so that the loops run many frames side by side.
        Signal left = noise(24000, 5, 0.8f) + constant(0.0, 24000);
        Signal right = noise(24000, 6, 0.3f) + constant(0.0, 24000);
        Signal baselineLeft = left;
        Signal baselineRight = right;
        for (std::size_t first = 0; first < left.size(); first += 512)
        {
            const auto frames = static_cast<int>(std::min<std::size_t>(512, left.size() - first));
            chosen.processBlock(&left[first], &right[first], frames, values.data());
            baseline.processBlock(&baselineLeft[first], &baselineRight[first], frames, values.data());
            ASSERT_EQ(chosen.gainReduction(), baseline.gainReduction()) << "catalog id " << id << ", frame " << first;
        }
        for (std::size_t n = 0; n < left.size(); ++n)
        {
            ASSERT_EQ(left[n], baselineLeft[n]) << "catalog id " << id << ", frame " << n;
            ASSERT_EQ(right[n], baselineRight[n]) << "catalog id " << id << ", frame " << n;
        }
    }
}
} // namespace
