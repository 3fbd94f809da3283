#include "TimeSignals.h"

#include "engines/time/TimeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace
{
using duzazederu::TimeEngine;
using namespace timetest;

constexpr double pi = 3.14159265358979323846;
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The crossed echo's controls in their host order.
struct Veskaro
{
    float timeL = 300.0f;
    float timeR = 450.0f;
    float feedback = 0.4f;
    float crossfeed = 0.65f;
    float damping = 6500.0f;
    float width = 1.0f;
    float mix = 0.35f;

    std::array<float, 7> values() const { return { timeL, timeR, feedback, crossfeed, damping, width, mix }; }
};

// Frame ------------------------------------------------------------------------------------------

TEST(TimeEngineFrame, LeavesSamplesUntouchedUntilPrepared)
{
    TimeEngine engine(38);
    EXPECT_FALSE(engine.isPrepared());
    EXPECT_EQ(engine.sampleRate(), 48000.0);
    EXPECT_EQ(engine.latencySamples(), 0);

    const auto values = Veskaro { 1.0f, 1.0f, 0.9f, 0.5f, 500.0f, 2.0f, 1.0f }.values();
    for (const float* v : { values.data(), static_cast<const float*>(nullptr) })
    {
        float left = 0.25f;
        float right = nan;
        engine.processBlock(&left, &right, 1, v);
        EXPECT_EQ(left, 0.25f);
        EXPECT_TRUE(std::isnan(right)) << "not even the input guard runs";
    }
}

TEST(TimeEngineFrame, IdsOutsideTheFamilyPassThroughWhenPrepared)
{
    for (const std::int32_t id : { -5, 0, 30, 49, 62 })
    {
        TimeEngine engine(id);
        engine.prepare(48000.0, 512);
        float left = -0.5f;
        float right = inf;
        engine.processBlock(&left, &right, 1, nullptr);
        EXPECT_EQ(left, -0.5f) << "id " << id;
        EXPECT_EQ(right, inf) << "id " << id;
    }
}

TEST(TimeEngineFrame, SanitisesTheSampleRateAndSizesTheMainLines)
{
    struct Case
    {
        double requested;
        double rate;
        std::int32_t mainLength;
    };
    const Case cases[] = {
        { std::numeric_limits<double>::infinity(), 48000.0, 105856 },
        { -std::numeric_limits<double>::infinity(), 48000.0, 105856 },
        { std::numeric_limits<double>::quiet_NaN(), 48000.0, 105856 },
        { 0.0, 8000.0, 17856 },
        { 4000.0, 8000.0, 17856 },
        { -44100.0, 8000.0, 17856 },
        { 44100.0, 44100.0, 97276 },
        { 1.0e6, 384000.0, 845056 },
    };
    for (const Case& c : cases)
    {
        TimeEngine engine(38);
        engine.prepare(c.requested, 256);
        EXPECT_TRUE(engine.isPrepared());
        EXPECT_EQ(engine.sampleRate(), c.rate) << "requested " << c.requested;
        const duzazederu::Veskaro* veskaro = engine.product<duzazederu::Veskaro>();
        ASSERT_NE(veskaro, nullptr);
        EXPECT_EQ(veskaro->line(0).length(), c.mainLength) << "requested " << c.requested;
        EXPECT_EQ(veskaro->line(1).length(), c.mainLength) << "requested " << c.requested;
    }
}

TEST(TimeEngineFrame, ReportsLatencyPerProduct)
{
    struct Case
    {
        std::int32_t id;
        double rate;
        std::int32_t latency;
    };
    const Case cases[] = { { 38, 48000.0, 0 },  { 31, 96000.0, 0 },  { 42, 48000.0, 576 }, { 42, 44100.0, 530 },
                           { 42, 1.0e6, 4608 }, { 48, 48000.0, 64 }, { 48, 192000.0, 64 } };
    for (const Case& c : cases)
    {
        TimeEngine engine(c.id);
        engine.prepare(c.rate, 512);
        EXPECT_EQ(engine.latencySamples(), c.latency) << "id " << c.id << " at " << c.rate;
    }
}

TEST(TimeEngineFrame, PrepareSilencesPendingEchoesAndReusesLineStorage)
{
    TimeEngine engine(38);
    const auto values = Veskaro { 10.0f, 10.0f, 0.9f, 0.5f, 18000.0f, 1.0f, 1.0f }.values();
    engine.prepare(96000.0, 512);
    const duzazederu::Veskaro* veskaro = engine.product<duzazederu::Veskaro>();
    ASSERT_NE(veskaro, nullptr);
    const float* storage = veskaro->line(0).data();
    const Stereo ringing = render(engine, noiseBurst(2000, 500), values.data());
    ASSERT_NE(ringing.left.back(), 0.0f) << "the echo is still sounding before the second prepare";

    engine.prepare(48000.0, 512);
    EXPECT_EQ(veskaro->line(0).data(), storage) << "a lower rate fits in the existing storage";
    const Stereo after = render(engine, silence(5000), values.data());
    expectIdentical(after, silence(5000));
}

// Spans of any length, with control values that move between spans or hold over several, sound exactly like
// their frames handed over one at a time with the same values: the products that work out their modulation ahead in
// batches size them so that how the frames are split into spans never shows.
TEST(TimeEngineFrame, SpansSoundLikeTheirFramesOneAtATime)
{
    for (const std::int32_t id : { 35, 36, 37, 38, 39, 41, 42, 43, 44, 45, 46, 47, 48 })
    {
        SCOPED_TRACE(testing::Message() << "id " << id);
        const duzazederu::ProductDescriptor descriptor = duzazederu::buildProductDescriptor(id);
        std::mt19937 random(static_cast<std::uint32_t>(id));
        const Stereo input = noiseBurst(20000, 20000);
        Stereo spans = input;
        Stereo frames = input;
        TimeEngine byspan(id);
        TimeEngine byframe(id);
        byspan.prepare(48000.0, 512);
        byframe.prepare(48000.0, 512);
        Settings settings(id);
        for (std::size_t begin = 0; begin < input.left.size();)
        {
            const std::size_t length = std::min<std::size_t>(std::uniform_int_distribution<std::size_t>(1, 100)(random),
                                                             input.left.size() - begin);
            // Every control somewhere in its range, new for most spans and held over a few spans now and then.
            if (begin == 0 || std::bernoulli_distribution(0.6)(random))
                for (int i = 0; i < descriptor.parameterCount; ++i)
                    settings.set(descriptor.parameters[i].id,
                                 std::uniform_real_distribution<float>(descriptor.parameters[i].minimum,
                                                                       descriptor.parameters[i].maximum)(random));
            byspan.processBlock(&spans.left[begin], &spans.right[begin], static_cast<std::int32_t>(length),
                                settings.values());
            for (std::size_t n = begin; n < begin + length; ++n)
                byframe.processBlock(&frames.left[n], &frames.right[n], 1, settings.values());
            begin += length;
        }
        expectIdentical(spans, frames);
    }
}

// Crossed stereo echo ------------------------------------------------------------------------------

class VeskaroEcho : public ::testing::Test
{
protected:
    void SetUp() override { engine.prepare(48000.0, 512); }

    Stereo run(const Stereo& input, const Veskaro& settings)
    {
        const auto values = settings.values();
        return render(engine, input, values.data());
    }

    TimeEngine engine { 38 };
};

TEST_F(VeskaroEcho, RunsOnItsDefaultsWithoutValues)
{
    const Stereo input = noiseBurst(40000, 3000);
    const Stereo withoutValues = render(engine, input, nullptr);
    engine.prepare(48000.0, 512);
    expectIdentical(withoutValues, run(input, Veskaro {}));
}

TEST_F(VeskaroEcho, BadValuesActAsTheirDefaultsOrLimits)
{
    struct Case
    {
        const char* what;
        Veskaro bad;
        Veskaro equivalent;
    };
    Veskaro base;
    base.feedback = 0.8f;
    base.crossfeed = 0.3f;
    const auto with = [base](auto change) {
        Veskaro v = base;
        change(v);
        return v;
    };
    const Case cases[] = {
        { "NaN feedback", with([](Veskaro& v) { v.feedback = nan; }), with([](Veskaro& v) { v.feedback = 0.4f; }) },
        { "timeL 5000", with([](Veskaro& v) { v.timeL = 5000.0f; }), with([](Veskaro& v) { v.timeL = 2000.0f; }) },
        { "timeR -inf", with([](Veskaro& v) { v.timeR = -inf; }), with([](Veskaro& v) { v.timeR = 450.0f; }) },
        { "timeR 0", with([](Veskaro& v) { v.timeR = 0.0f; }), with([](Veskaro& v) { v.timeR = 1.0f; }) },
        { "feedback 4", with([](Veskaro& v) { v.feedback = 4.0f; }), with([](Veskaro& v) { v.feedback = 0.95f; }) },
        { "crossfeed -1", with([](Veskaro& v) { v.crossfeed = -1.0f; }), with([](Veskaro& v) { v.crossfeed = 0.0f; }) },
        { "damping 1e6", with([](Veskaro& v) { v.damping = 1.0e6f; }), with([](Veskaro& v) { v.damping = 18000.0f; }) },
        { "width inf", with([](Veskaro& v) { v.width = inf; }), with([](Veskaro& v) { v.width = 1.0f; }) },
        { "mix 3", with([](Veskaro& v) { v.mix = 3.0f; }), with([](Veskaro& v) { v.mix = 1.0f; }) },
    };
    const Stereo input = noiseBurst(100000, 1000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        engine.prepare(48000.0, 512);
        const Stereo bad = run(input, c.bad);
        engine.prepare(48000.0, 512);
        expectIdentical(bad, run(input, c.equivalent));
    }
}

TEST_F(VeskaroEcho, ImpulseArrivesAfterItsOwnLineTimeAndNowhereElse)
{
    struct Case
    {
        int channel;
        float timeL;
        float timeR;
        std::size_t delay;
    };
    const Case cases[] = {
        { 0, 300.0f, 450.0f, 14400 }, { 0, 1.0f, 450.0f, 48 }, { 1, 300.0f, 450.0f, 21600 }, { 1, 300.0f, 1.0f, 48 }
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << ", delay " << c.delay);
        engine.prepare(48000.0, 512);
        Veskaro settings { c.timeL, c.timeR, 0.0f, 0.0f, 6500.0f, 1.0f, 1.0f };
        const Stereo out = run(impulse(30000, c.channel), settings);
        const std::vector<float>& same = c.channel == 0 ? out.left : out.right;
        const std::vector<float>& other = c.channel == 0 ? out.right : out.left;
        for (std::size_t n = 0; n < same.size(); ++n)
        {
            ASSERT_EQ(same[n], n == c.delay ? 1.0f : 0.0f) << "frame " << n;
            ASSERT_EQ(other[n], 0.0f) << "frame " << n;
        }
    }
}

// A left impulse with feedback 0.5 and damping 2000 Hz: repeat k (k = 1, 2, ...) is the impulse after
// k - 1 passes through the damping filter and k - 1 halvings, on the side the crossfeed sends it to.
TEST_F(VeskaroEcho, RepeatsAreHalvedAndLowPassedOnceMorePerTrip)
{
    struct Repeat
    {
        std::size_t start;
        int channel;
    };
    struct Case
    {
        const char* what;
        float crossfeed;
        std::vector<Repeat> repeats;
    };
    const Case cases[] = {
        { "ping-pong", 1.0f, { { 4800, 0 }, { 12000, 1 }, { 16800, 0 }, { 24000, 1 }, { 28800, 0 } } },
        { "independent lines", 0.0f, { { 4800, 0 }, { 9600, 0 }, { 14400, 0 }, { 19200, 0 }, { 24000, 0 } } },
    };
    const double rate = 48000.0;
    const double a = 1.0 - std::exp(-2.0 * pi * 2000.0 / rate);
    const std::size_t window = 2400;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        engine.prepare(rate, 512);
        // Rendered up to the end of the last listed repeat, before the next one starts.
        const std::size_t frames = c.repeats.back().start + window;
        const Stereo out = run(impulse(frames, 0), Veskaro { 100.0f, 150.0f, 0.5f, c.crossfeed, 2000.0f, 1.0f, 1.0f });

        std::vector<bool> inRepeat(out.left.size(), false);
        for (std::size_t k = 0; k < c.repeats.size(); ++k)
        {
            const Repeat& r = c.repeats[k];
            const std::vector<float>& heard = r.channel == 0 ? out.left : out.right;
            const std::vector<float>& opposite = r.channel == 0 ? out.right : out.left;
            std::complex<double> at3k;
            double area = 0.0;
            for (std::size_t n = r.start; n < r.start + window; ++n)
            {
                inRepeat[n] = true;
                ASSERT_EQ(opposite[n], 0.0f) << "repeat " << k + 1 << ", frame " << n;
                area += heard[n];
                at3k +=
                    static_cast<double>(heard[n]) * std::polar(1.0, -2.0 * pi * 3000.0 / rate * double(n - r.start));
            }
            const double passes = static_cast<double>(k);
            const double onePole = std::abs(a / (1.0 - (1.0 - a) * std::polar(1.0, -2.0 * pi * 3000.0 / rate)));
            EXPECT_NEAR(area, std::pow(0.5, passes), 1.0e-5) << "repeat " << k + 1 << " is halved per trip";
            EXPECT_NEAR(std::abs(at3k) / area, std::pow(onePole, passes), 1.0e-4)
                << "repeat " << k + 1 << " is low-passed once per trip";
            if (k == 0)
                EXPECT_EQ(heard[r.start], 1.0f) << "the first repeat is the unfiltered impulse";
        }
        for (std::size_t n = 0; n < out.left.size(); ++n)
        {
            if (inRepeat[n])
                continue;
            ASSERT_EQ(out.left[n], 0.0f) << "frame " << n;
            ASSERT_EQ(out.right[n], 0.0f) << "frame " << n;
        }
    }
}

// Prepared again at another rate, the damping filter takes that rate's coefficient: the second repeat of an
// impulse starts at feedback a, with a = 1 - exp(-2 pi fc / sr), the first read once through the filter.
TEST_F(VeskaroEcho, APreparedAgainEngineDampsAtTheNewRate)
{
    for (const double rate : { 96000.0, 44100.0, 48000.0 })
    {
        SCOPED_TRACE(rate);
        engine.prepare(rate, 512);
        const auto delay = static_cast<std::size_t>(0.1 * rate);
        const Stereo out = run(impulse(2 * delay + 1, 0), Veskaro { 100.0f, 100.0f, 0.5f, 0.0f, 2000.0f, 1.0f, 1.0f });
        EXPECT_EQ(out.left[delay], 1.0f);
        EXPECT_NEAR(out.left[2 * delay], 0.5 * (1.0 - std::exp(-2.0 * pi * 2000.0 / rate)), 1.0e-6);
    }
}

// The pair of reads leaves through the width stage: echo mid is unchanged, echo side scales with width.
TEST_F(VeskaroEcho, WidthScalesTheSideOfTheEchoes)
{
    const Stereo input = noiseBurst(12000, 480);
    Veskaro settings { 20.0f, 35.0f, 0.6f, 0.3f, 6500.0f, 1.0f, 1.0f };
    const Stereo reference = run(input, settings);

    for (const float width : { 0.0f, 0.5f, 2.0f })
    {
        SCOPED_TRACE(width);
        engine.prepare(48000.0, 512);
        settings.width = width;
        const Stereo out = run(input, settings);
        double sideEnergy = 0.0;
        for (std::size_t n = 480; n < out.left.size(); ++n)
        {
            const float referenceMid = (reference.left[n] + reference.right[n]) * 0.5f;
            const float referenceSide = (reference.left[n] - reference.right[n]) * 0.5f;
            ASSERT_NEAR((out.left[n] + out.right[n]) * 0.5f, referenceMid, 1.0e-6f) << "frame " << n;
            ASSERT_NEAR((out.left[n] - out.right[n]) * 0.5f, referenceSide * width, 1.0e-6f) << "frame " << n;
            if (width == 0.0f)
                ASSERT_EQ(out.left[n], out.right[n]) << "frame " << n;
            sideEnergy += static_cast<double>(referenceSide) * referenceSide;
        }
        EXPECT_GT(sideEnergy, 1.0) << "the echoes carry a side signal to scale";
    }
}

TEST_F(VeskaroEcho, MixZeroReturnsTheGuardedInput)
{
    Stereo input = noiseBurst(30000, 30000);
    input.left[100] = nan;
    input.right[200] = inf;
    Stereo guarded = input;
    guarded.left[100] = 0.0f;
    guarded.right[200] = 0.0f;
    expectIdentical(run(input, Veskaro { 50.0f, 70.0f, 0.9f, 0.5f, 6500.0f, 2.0f, 0.0f }), guarded);
}

TEST_F(VeskaroEcho, NonFiniteInputActsAsSilence)
{
    Stereo clean = noiseBurst(20000, 6000);
    Stereo dirty = clean;
    for (const std::size_t n : { 10u, 500u, 2999u, 4000u })
    {
        clean.left[n] = 0.0f;
        clean.right[n + 1] = 0.0f;
        dirty.left[n] = nan;
        dirty.right[n + 1] = n % 2 == 0 ? inf : -inf;
    }
    const Veskaro settings { 30.0f, 45.0f, 0.7f, 0.65f, 6500.0f, 1.5f, 0.5f };
    const Stereo fromDirty = run(dirty, settings);
    engine.prepare(48000.0, 512);
    expectIdentical(fromDirty, run(clean, settings));
}

TEST_F(VeskaroEcho, FeedbackTailsEndInExactZeros)
{
    const Veskaro cases[] = {
        { 1.0f, 1.5f, 0.95f, 0.65f, 18000.0f, 1.0f, 1.0f },
        { 1.0f, 1.0f, 0.95f, 0.0f, 500.0f, 2.0f, 1.0f },
        { 3.0f, 2.0f, 0.95f, 1.0f, 6500.0f, 0.0f, 0.7f },
    };
    const std::size_t frames = 200000;
    for (const Veskaro& settings : cases)
    {
        SCOPED_TRACE(testing::Message() << "damping " << settings.damping << ", crossfeed " << settings.crossfeed);
        engine.prepare(48000.0, 512);
        const Stereo out = run(noiseBurst(frames, 480), settings);
        std::size_t lastSound = 0;
        for (std::size_t n = 0; n < frames; ++n)
        {
            ASSERT_TRUE(std::isfinite(out.left[n]) && std::isfinite(out.right[n])) << "frame " << n;
            if (out.left[n] != 0.0f || out.right[n] != 0.0f)
                lastSound = n;
        }
        EXPECT_GT(lastSound, 480u) << "the echoes outlast the burst";
        EXPECT_LT(lastSound, frames - 20000) << "the tail has ended in exact zeros";
    }
}
} // namespace
