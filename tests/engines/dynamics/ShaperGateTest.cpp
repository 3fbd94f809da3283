// Brunact (catalog id 6) and Olvidra (catalog id 7): the transient shaper's two followers and the gate's
// expansion curve, hysteresis, hold and ballistics.
#include "DynamicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace
{
using namespace dynamicstest;

constexpr std::int32_t brunactId = 6;
constexpr std::int32_t olvidraId = 7;
const std::size_t second = static_cast<std::size_t>(rate);

// The gain the product applied on every frame, from output over input.
std::vector<double> appliedGainDb(const Rendered& out, const Signal& in)
{
    std::vector<double> gains(in.size(), 0.0);
    for (std::size_t n = 0; n < in.size(); ++n)
        if (in[n] != 0.0f)
            gains[n] = decibelsOf(static_cast<double>(out.left[n]) / static_cast<double>(in[n]));
    return gains;
}

// Brunact -----------------------------------------------------------------------------------------

TEST(Brunact, NeutralShapingIsAPlainGainStage)
{
    std::mt19937 random(4);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    Signal signal = constant(0.0, 480) + nyquistTone(0.7, 480) + sine(0.3, 440.0, 4800);
    for (auto& x : signal)
        x *= uniform(random) > 0.0f ? 1.0f : 0.25f;
    const Values values = settings(brunactId, { { "attack", 0.0f }, { "sustain", 0.0f }, { "output", -6.0f } });
    DynamicsEngine engine(brunactId);
    engine.prepare(rate, 512);
    const Rendered out = render(engine, signal, values);
    const auto makeup = static_cast<float>(gainOf(-6.0));
    for (std::size_t n = 0; n < signal.size(); ++n)
        ASSERT_FLOAT_EQ(out.left[n], signal[n] * makeup) << "frame " << n;
    EXPECT_EQ(engine.gainReduction(), 0.0f);
}

TEST(Brunact, ASteadyLevelIsLeftAlone)
{
    const Values values = settings(brunactId, { { "attack", 18.0f }, { "sustain", -18.0f } });
    DynamicsEngine engine(brunactId);
    engine.prepare(rate, 512);
    const Signal tone = nyquistTone(0.5, 2 * second);
    const std::vector<double> gains = appliedGainDb(render(engine, tone, values), tone);
    // Float followers come to rest a few ulps short of their target, which leaves a trace of shaping.
    EXPECT_NEAR(gains.back(), 0.0, 1e-3);
}

TEST(Brunact, AnOnsetGetsTheFullAttackAmountWhichFadesAsTheSlowFollowerCatchesUp)
{
    for (const float attack : { 12.0f, -9.0f })
    {
        SCOPED_TRACE("attack " + std::to_string(attack));
        const Values values = settings(brunactId, { { "attack", attack }, { "sustain", 0.0f } });
        DynamicsEngine engine(brunactId);
        engine.prepare(rate, 512);
        const Signal signal = constant(0.0, 480) + nyquistTone(0.5, second);
        const Rendered out = render(engine, signal, values);
        const std::vector<double> gains = appliedGainDb(out, signal);
        const auto [low, high] = std::minmax_element(gains.begin() + 480, gains.end());
        // The transient amount (F - S) / (T + S) reaches its limit of 1 within the first milliseconds.
        EXPECT_NEAR(attack > 0.0f ? *high : *low, attack, 1e-3);
        EXPECT_NEAR(gains.back(), 0.0, 0.01);
        // A cut shows on the meter, a boost does not.
        const float deepest = *std::max_element(out.reduction.begin(), out.reduction.end());
        EXPECT_NEAR(deepest, attack < 0.0f ? -attack : 0.0f, 1e-3);
    }
}

TEST(Brunact, LengthIsTheSlowFollowersRelease)
{
    // After a step down the fast follower reaches the new level within 20 ms while the slow one releases over
    // "length": the sustain amount s = (S - F) / (T + S) reveals S, whose distance to the new level decays
    // with the length time constant.
    for (const float lengthMs : { 100.0f, 300.0f, 500.0f })
    {
        SCOPED_TRACE("length " + std::to_string(lengthMs));
        const Values values = settings(
            brunactId, { { "attack", 0.0f }, { "sustain", -12.0f }, { "length", lengthMs }, { "sensitivity", 0.0f } });
        DynamicsEngine engine(brunactId);
        engine.prepare(rate, 512);
        const double high = 0.5;
        const double low = 0.125;
        const Rendered out = render(engine, nyquistTone(high, second) + nyquistTone(low, second), values);
        const double floor = gainOf(-55.0);
        auto slowMinusLow = [&](double ms) {
            const double s = out.reduction[second + static_cast<std::size_t>(millisecondsToFrames(ms))] / 12.0;
            return (low + s * floor) / (1.0 - s) - low;
        };
        const double t1 = 200.0;
        const double t2 = 350.0;
        const double measured = (t2 - t1) / std::log(slowMinusLow(t1) / slowMinusLow(t2));
        EXPECT_NEAR(measured, lengthMs, 0.01 * lengthMs);
    }
}

TEST(Brunact, QuietTailsBelowTheFloorGetLessSustain)
{
    auto deepestCut = [](float sensitivity, double level) {
        const Values values =
            settings(brunactId, { { "attack", 0.0f }, { "sustain", -12.0f }, { "sensitivity", sensitivity } });
        DynamicsEngine engine(brunactId);
        engine.prepare(rate, 512);
        const Rendered out = render(engine, nyquistTone(level, second) + nyquistTone(0.25 * level, second), values);
        return *std::max_element(out.reduction.begin(), out.reduction.end());
    };
    // Loud: the full sustain shape at any sensitivity.
    EXPECT_GT(deepestCut(100.0f, 0.5), 5.0f);
    // Around -60 dB: the -55 dB floor passes a fraction, the -30 dB floor hardly any.
    const float lowFloor = deepestCut(0.0f, 1e-3);
    const float highFloor = deepestCut(100.0f, 1e-3);
    EXPECT_GT(lowFloor, 0.1f);
    EXPECT_LT(highFloor, 0.01f * lowFloor);
}

// Olvidra -----------------------------------------------------------------------------------------

TEST(Olvidra, ClosedGateExpandsDownToTheRange)
{
    struct Case
    {
        float expansion;
        float range;
        double levelDb;
        double depth;
    };
    // Threshold -40 dB: depth = (expansion - 1)(threshold - level), at most range.
    const Case cases[] = {
        { 8.0f, 60.0f, -45.0, 35.0 },  { 8.0f, 60.0f, -50.0, 60.0 }, { 1.0f, 60.0f, -70.0, 0.0 },
        { 20.0f, 90.0f, -42.0, 38.0 }, { 4.0f, 20.0f, -44.0, 12.0 }, { 8.0f, 0.0f, -60.0, 0.0 },
        { 8.0f, 60.0f, -39.0, 0.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("expansion " + std::to_string(c.expansion) + ", range " + std::to_string(c.range) + ", level "
                     + std::to_string(c.levelDb));
        const Values values =
            settings(olvidraId, { { "threshold", -40.0f }, { "expansion", c.expansion }, { "range", c.range } });
        DynamicsEngine engine(olvidraId);
        engine.prepare(rate, 512);
        const Signal tone = nyquistTone(gainOf(c.levelDb), 2 * second);
        const Rendered out = render(engine, tone, values);
        EXPECT_NEAR(out.reduction.back(), c.depth, 0.01);
        EXPECT_NEAR(decibelsOf(std::fabs(out.left.back() / tone.back())), -c.depth, 0.01);
    }
}

TEST(Olvidra, HysteresisKeepsTheGateOpenAndHoldDelaysTheClose)
{
    for (const float holdMs : { 50.0f, 200.0f })
    {
        SCOPED_TRACE("hold " + std::to_string(holdMs));
        const Values values =
            settings(olvidraId, { { "threshold", -40.0f }, { "hysteresis", 6.0f }, { "hold", holdMs } });
        DynamicsEngine engine(olvidraId);
        engine.prepare(rate, 512);
        // Open at -30 dB; -44 dB lies inside the hysteresis, -47 dB below it.
        const std::size_t fall = second / 2 + 2 * second;
        const Rendered out = render(engine,
                                    nyquistTone(gainOf(-30.0), second / 2) + nyquistTone(gainOf(-44.0), 2 * second)
                                        + nyquistTone(gainOf(-47.0), second),
                                    values);
        // Open reads as (next to) 0 dB: the gain rests within a float step of 1.
        for (std::size_t n = second / 4; n < fall; ++n)
            ASSERT_LT(out.reduction[n], 1e-3f) << "the gate closed at frame " << n;
        // The detector needs about 6 ms to fall below -46 dB; then the gate holds, then it closes.
        std::size_t closed = fall;
        while (closed < out.reduction.size() && out.reduction[closed] < 1e-3f)
            ++closed;
        const double closedAfterMs = static_cast<double>(closed - fall) / rate * 1000.0;
        EXPECT_GT(closedAfterMs, holdMs);
        EXPECT_LT(closedAfterMs, holdMs + 10.0);
    }
}

TEST(Olvidra, BelowTheHysteresisWithoutHoldTheGateClosesAtOnce)
{
    const Values values = settings(olvidraId, { { "threshold", -40.0f }, { "hysteresis", 0.0f }, { "hold", 0.0f } });
    DynamicsEngine engine(olvidraId);
    engine.prepare(rate, 512);
    const Rendered out =
        render(engine, nyquistTone(gainOf(-30.0), second / 2) + nyquistTone(gainOf(-41.0), second / 2), values);
    std::size_t closed = second / 2;
    while (out.reduction[closed] < 1e-3f)
        ++closed;
    // Only the detector's 5 ms fall from -30 dB to under -40 dB passes before the gate starts to close.
    const double detectorFallMs = 5.0 * std::log((gainOf(-30.0) - gainOf(-41.0)) / (gainOf(-40.0) - gainOf(-41.0)));
    const double closedAfterMs = static_cast<double>(closed - second / 2) / rate * 1000.0;
    EXPECT_GE(closedAfterMs, detectorFallMs - 0.1);
    EXPECT_LT(closedAfterMs, detectorFallMs + 1.0);
}

TEST(Olvidra, AttackAndReleaseOfTheGateGain)
{
    for (const auto& [attackMs, releaseMs] : { std::pair { 5.0f, 200.0f }, std::pair { 20.0f, 1000.0f } })
    {
        SCOPED_TRACE("attack " + std::to_string(attackMs) + ", release " + std::to_string(releaseMs));
        // The steepest expansion reaches the full range 3.2 dB under the threshold, so the closing target is
        // almost a step.
        const Values values = settings(olvidraId, { { "threshold", -40.0f },
                                                    { "range", 60.0f },
                                                    { "hold", 0.0f },
                                                    { "hysteresis", 0.0f },
                                                    { "expansion", 20.0f },
                                                    { "attack", attackMs },
                                                    { "release", releaseMs } });
        DynamicsEngine engine(olvidraId);
        engine.prepare(rate, 512);
        const std::size_t open = 2 * second;
        const std::size_t close = 4 * second;
        const Rendered out = render(engine,
                                    nyquistTone(gainOf(-80.0), open) + nyquistTone(gainOf(-20.0), 2 * second)
                                        + nyquistTone(gainOf(-80.0), 4 * second),
                                    values);
        std::vector<double> gain(out.reduction.size());
        for (std::size_t n = 0; n < gain.size(); ++n)
            gain[n] = gainOf(-out.reduction[n]);
        expectTimeMs(measuredTimeMs(gain, open, 1.0), attackMs, 0.02);
        // The release starts once the detector has fallen below the threshold.
        std::size_t closing = close;
        while (out.reduction[closing] < 1e-3f)
            ++closing;
        expectTimeMs(measuredTimeMs(gain, closing, gainOf(-60.0)), releaseMs, 0.02);
    }
}

TEST(Olvidra, AfterPrepareTheGateFadesClosedUnlessTheInputIsAboveThreshold)
{
    const Values values = settings(olvidraId, { { "threshold", -40.0f }, { "range", 60.0f }, { "release", 100.0f } });
    DynamicsEngine quiet(olvidraId);
    quiet.prepare(rate, 512);
    const Rendered faded = render(quiet, nyquistTone(gainOf(-70.0), 2 * second), values);
    // The gain glides from 1 towards g(-60) with the release time.
    const double afterRelease = gainOf(-faded.reduction[static_cast<std::size_t>(millisecondsToFrames(100.0)) - 1]);
    EXPECT_NEAR(afterRelease, gainOf(-60.0) + (1.0 - gainOf(-60.0)) * std::exp(-1.0), 0.01);
    EXPECT_NEAR(faded.reduction.back(), 60.0, 0.01);

    DynamicsEngine loud(olvidraId);
    loud.prepare(rate, 512);
    const Rendered open = render(loud, nyquistTone(gainOf(-20.0), second), values);
    EXPECT_EQ(*std::max_element(open.reduction.begin(), open.reduction.end()), 0.0f);
}
} // namespace
