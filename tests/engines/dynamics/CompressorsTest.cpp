// Tovrel, Quendra, Marvisk and Zeltane (catalog ids 2 to 5): static curves from steady tones, detector
// timing from level steps, and the edge cases of each.
#include "DynamicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using namespace dynamicstest;

constexpr std::int32_t tovrelId = 2;
constexpr std::int32_t quendraId = 3;
constexpr std::int32_t marviskId = 4;
constexpr std::int32_t zeltaneId = 5;

// 1 kHz at 48 kHz puts a sample on every crest, so the sampled peak is the amplitude.
constexpr double toneHz = 1000.0;
const std::size_t second = static_cast<std::size_t>(rate);

// Reduction meter and output crest (dB) once a steady tone has settled, over its last 10 ms.
struct Settled
{
    double reductionDb;
    double outputDb;
};

Settled settle(std::int32_t id, const Values& values, const Signal& tone)
{
    DynamicsEngine engine(id);
    engine.prepare(rate, 512);
    const Rendered out = render(engine, tone, values);
    const std::size_t tail = tone.size() - 480;
    return { out.reduction.back(), decibelsOf(peakOf(out.left, tail, tone.size())) };
}

// Tovrel ------------------------------------------------------------------------------------------

TEST(Tovrel, StaticCurveOfTheFeedbackDetector)
{
    // The detector hears the output: above -18 dB the output sits at -18 + (L + 18) / ratio, where L is
    // the driven input level, so the reduction is (L + 18)(ratio - 1) / ratio.
    struct Case
    {
        double levelDb;
        float ratio;
    };
    const Case cases[] = { { -30.0, 4.0f }, { -20.0, 4.0f }, { -12.0, 4.0f }, { -6.0, 4.0f },
                           { 0.0, 4.0f },   { -6.0, 10.0f }, { 0.0, 2.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.levelDb) + " dB at " + std::to_string(c.ratio) + ":1");
        const Values values = settings(tovrelId, { { "input", 0.0f },
                                                   { "attack", 0.02f },
                                                   { "release", 1200.0f },
                                                   { "ratio", c.ratio },
                                                   { "output", 0.0f },
                                                   { "colour", 0.0f } });
        const Settled s = settle(tovrelId, values, sine(gainOf(c.levelDb), toneHz, second));
        const double expected = std::max(0.0, (c.levelDb + 18.0) * (c.ratio - 1.0) / c.ratio);
        EXPECT_NEAR(s.reductionDb, expected, 0.05);
        EXPECT_NEAR(s.outputDb, c.levelDb - expected, 0.05);
    }
}

TEST(Tovrel, InputGainDrivesIntoTheFixedThresholdAndOutputSetsTheLevel)
{
    const Values values = settings(tovrelId, { { "input", 12.0f },
                                               { "attack", 0.02f },
                                               { "release", 1200.0f },
                                               { "ratio", 4.0f },
                                               { "output", -6.0f },
                                               { "colour", 0.0f } });
    const Settled s = settle(tovrelId, values, sine(gainOf(-18.0), toneHz, second));
    // Driven to -6 dB: 12 dB over the threshold, 9 dB of reduction, then 6 dB down.
    EXPECT_NEAR(s.reductionDb, 9.0, 0.05);
    EXPECT_NEAR(s.outputDb, -6.0 - 9.0 - 6.0, 0.05);
}

TEST(Tovrel, ReleaseTimeFromALevelStep)
{
    // Ratio 2: each dB of detector level above -18 dB reads as a dB of reduction.
    for (const float releaseMs : { 50.0f, 300.0f, 1200.0f })
    {
        const Values values = settings(tovrelId, { { "input", 24.0f },
                                                   { "attack", 0.02f },
                                                   { "release", releaseMs },
                                                   { "ratio", 2.0f },
                                                   { "colour", 0.0f } });
        DynamicsEngine engine(tovrelId);
        engine.prepare(rate, 512);
        const std::size_t step = second / 2;
        const Rendered out = render(engine, nyquistTone(0.5, step) + constant(0.0, 3 * second), values);
        expectTimeMs(measuredTimeMs(levelsFromReduction(out.reduction, 1.0, -18.0), step, 0.0), releaseMs);
    }
}

TEST(Tovrel, AttackTimeSetsThePaceOfTheFeedbackLoop)
{
    // In the loop the detector's target falls as the reduction grows; the loop's pace scales with the attack
    // time. The step goes 3.5 dB over the threshold, where the static curve (2.6 dB at 4:1) leaves no floor
    // under the follower's attack.
    auto framesTo63 = [](float attackMs) {
        const Values values = settings(tovrelId, { { "input", 24.0f },
                                                   { "attack", attackMs },
                                                   { "release", 1200.0f },
                                                   { "ratio", 4.0f },
                                                   { "colour", 0.0f } });
        DynamicsEngine engine(tovrelId);
        engine.prepare(rate, 512);
        const std::size_t step = 4800;
        const Rendered out = render(engine, constant(0.0, step) + nyquistTone(gainOf(-38.5), second), values);
        EXPECT_EQ(out.reduction[step], 0.0f) << "the first loud frame is never reduced";
        std::vector<double> reduction(out.reduction.begin(), out.reduction.end());
        return framesTo63Percent(reduction, step, 0.0, reduction.back());
    };
    const double fast = framesTo63(1.0f);
    const double slow = framesTo63(4.0f);
    EXPECT_NEAR(slow / fast, 4.0, 0.4);
}

TEST(Tovrel, ReductionNeverExceeds72DbAndSilenceIsUntouched)
{
    // Driven to +60 dB, where 20:1 would reduce by 74 dB.
    const Values values = settings(tovrelId, { { "input", 36.0f }, { "ratio", 20.0f }, { "attack", 0.02f } });
    DynamicsEngine engine(tovrelId);
    engine.prepare(rate, 512);
    const Rendered out = render(engine, constant(0.0, 480) + nyquistTone(16.0, 4800) + constant(0.0, 4800), values);
    const float deepest = *std::max_element(out.reduction.begin(), out.reduction.end());
    EXPECT_EQ(deepest, 72.0f);
    for (std::size_t n = 0; n < 480; ++n)
    {
        ASSERT_EQ(out.reduction[n], 0.0f);
        ASSERT_EQ(out.left[n], 0.0f);
    }
}

TEST(Tovrel, IronBlendsInTheTanhCurve)
{
    // At 0 dB drive and no reduction (under -18 dB) the stage alone shapes the output:
    // y + (tanh(1.8 y) / 1.8 - y) x colour, here on a crest of 0.1.
    for (const float colour : { 0.0f, 0.5f, 1.0f })
    {
        const Values values = settings(tovrelId, { { "input", 0.0f }, { "output", 0.0f }, { "colour", colour } });
        const Settled s = settle(tovrelId, values, sine(0.1, toneHz, 4800));
        const double y = 0.1;
        const double expected = y + (std::tanh(1.8 * y) / 1.8 - y) * colour;
        EXPECT_NEAR(gainOf(s.outputDb), expected, 1e-6) << "colour " << colour;
        EXPECT_EQ(s.reductionDb, 0.0);
    }
}

// A two-second drum loop at 120 bpm peaking at -3.5 dBFS: a kick whose pitch falls from 150 to 50 Hz on every
// beat and a short noise hat on every off-beat.
Signal drumLoop(double sampleRate)
{
    const auto frames = static_cast<std::size_t>(2.0 * sampleRate);
    const auto beat = static_cast<std::size_t>(0.5 * sampleRate);
    Signal loop(frames, 0.0f);
    const Signal hiss = noise(frames, 7u, 1.0f);
    for (std::size_t n = 0; n < frames; ++n)
    {
        const double t = static_cast<double>(n % beat) / sampleRate;
        const double offBeat = static_cast<double>((n + beat / 2) % beat) / sampleRate;
        const double phase = 2.0 * pi * (50.0 * t + 100.0 * 0.03 * (1.0 - std::exp(-t / 0.03)));
        loop[n] = static_cast<float>(std::sin(phase) * std::exp(-t / 0.15) + 0.3 * hiss[n] * std::exp(-offBeat / 0.01));
    }
    const float peak = peakOf(loop, 0, frames);
    for (float& x : loop)
        x *= static_cast<float>(gainOf(-3.5)) / peak;
    return loop;
}

TEST(Tovrel, TransientsStayWithinAFewDbOfTheCurveAtEverySetting)
{
    // The loudest a transient may come out: the static curve's output for the loop's driven peak, times the
    // output gain, plus 6 dB of attack overshoot.
    struct Case
    {
        float inputDb, attackMs, releaseMs, ratio, outputDb;
    };
    const Case cases[] = { { 36.0f, 5.0f, 100.0f, 4.0f, 18.0f },  { 36.0f, 5.0f, 100.0f, 4.0f, 0.0f },
                           { 36.0f, 5.0f, 20.0f, 20.0f, 0.0f },   { 36.0f, 5.0f, 1200.0f, 2.0f, 0.0f },
                           { 36.0f, 0.02f, 20.0f, 20.0f, 0.0f },  { 12.0f, 0.2f, 100.0f, 4.0f, -6.0f },
                           { -12.0f, 5.0f, 100.0f, 20.0f, 18.0f } };
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const Signal loop = drumLoop(sampleRate);
        for (const Case& c : cases)
        {
            SCOPED_TRACE("input " + std::to_string(c.inputDb) + " dB, attack " + std::to_string(c.attackMs)
                         + " ms, release " + std::to_string(c.releaseMs) + " ms, ratio " + std::to_string(c.ratio)
                         + ", output " + std::to_string(c.outputDb) + " dB at " + std::to_string(sampleRate) + " Hz");
            const Values values = settings(tovrelId, { { "input", c.inputDb },
                                                       { "attack", c.attackMs },
                                                       { "release", c.releaseMs },
                                                       { "ratio", c.ratio },
                                                       { "output", c.outputDb },
                                                       { "colour", 0.0f } });
            DynamicsEngine engine(tovrelId);
            engine.prepare(sampleRate, 512);
            const Rendered out = render(engine, loop, values);
            const double driven = -3.5 + c.inputDb;
            const double curve = driven <= -18.0 ? driven : -18.0 + (driven + 18.0) / c.ratio;
            EXPECT_LE(decibelsOf(peakOf(out.left, 0, loop.size())), curve + c.outputDb + 6.0);
        }
    }
}

TEST(Tovrel, TheFeedbackLoopHoldsStillAtTheFastestAttack)
{
    // A steady 1 kHz tone driven 36 dB over the threshold, at the shortest attack: the reduction settles on the
    // static curve, on the way overshoots it by less than a dB, and then moves by well under a dB from one frame
    // to the next, rather than swinging by several dB within a cycle or running away to the 72 dB floor at high
    // ratios.
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const float ratio : { 4.0f, 20.0f })
            for (const float releaseMs : { 20.0f, 1200.0f })
            {
                SCOPED_TRACE("ratio " + std::to_string(ratio) + ", release " + std::to_string(releaseMs) + " ms at "
                             + std::to_string(sampleRate) + " Hz");
                const Values values = settings(tovrelId, { { "input", 24.0f },
                                                           { "attack", 0.02f },
                                                           { "release", releaseMs },
                                                           { "ratio", ratio },
                                                           { "colour", 0.0f } });
                const auto frames = static_cast<std::size_t>(sampleRate);
                Signal tone(frames);
                for (std::size_t n = 0; n < frames; ++n)
                    tone[n] =
                        static_cast<float>(0.5 * std::sin(2.0 * pi * toneHz * static_cast<double>(n) / sampleRate));
                DynamicsEngine engine(tovrelId);
                engine.prepare(sampleRate, 512);
                const Rendered out = render(engine, tone, values);
                const double curve = 36.0 * (ratio - 1.0) / ratio;
                double largestStep = 0.0;
                for (std::size_t n = frames / 2; n < frames; ++n)
                    largestStep =
                        std::max(largestStep, static_cast<double>(std::fabs(out.reduction[n] - out.reduction[n - 1])));
                EXPECT_LT(largestStep, 1.0);
                EXPECT_LE(*std::max_element(out.reduction.begin(), out.reduction.end()), curve + 1.0);
                if (releaseMs == 1200.0f)
                    EXPECT_NEAR(out.reduction.back(), curve, 0.2);
            }
}

// Quendra -----------------------------------------------------------------------------------------

TEST(Quendra, StaticCurveWithSoftAndHardKnees)
{
    for (const float knee : { 0.0f, 6.0f, 18.0f })
        for (const double levelDb : { -40.0, -33.0, -27.0, -24.0, -21.0, -18.0, -12.0, 0.0 })
        {
            SCOPED_TRACE("knee " + std::to_string(knee) + ", level " + std::to_string(levelDb));
            const Values values = settings(quendraId, { { "threshold", -24.0f },
                                                        { "ratio", 4.0f },
                                                        { "attack", 0.1f },
                                                        { "release", 1500.0f },
                                                        { "sc_hpf", 20.0f },
                                                        { "knee", knee },
                                                        { "makeup", 3.0f } });
            const Settled s = settle(quendraId, values, sine(gainOf(levelDb), toneHz, second));
            const double expected = kneeDb(levelDb + 24.0, 4.0, knee);
            EXPECT_NEAR(s.reductionDb, expected, 0.05);
            EXPECT_NEAR(s.outputDb, levelDb - expected + 3.0, 0.05);
        }
}

TEST(Quendra, HardKneeLeavesTheThresholdItselfAlone)
{
    const Values values = settings(
        quendraId,
        { { "threshold", -12.0f }, { "knee", 0.0f }, { "attack", 0.1f }, { "release", 1500.0f }, { "sc_hpf", 20.0f } });
    // Just under the threshold: no reduction at all.
    EXPECT_EQ(settle(quendraId, values, sine(gainOf(-12.1), toneHz, second)).reductionDb, 0.0);
}

TEST(Quendra, AttackAndReleaseFromLevelSteps)
{
    // Hard knee at 2:1 with the threshold far below: reduction = (level + 48) / 2.
    for (const auto& [attackMs, releaseMs] :
         { std::pair { 10.0f, 200.0f }, std::pair { 1.0f, 60.0f }, std::pair { 50.0f, 1000.0f } })
    {
        SCOPED_TRACE("attack " + std::to_string(attackMs) + ", release " + std::to_string(releaseMs));
        const Values values = settings(quendraId, { { "threshold", -48.0f },
                                                    { "ratio", 2.0f },
                                                    { "knee", 0.0f },
                                                    { "attack", attackMs },
                                                    { "release", releaseMs },
                                                    { "sc_hpf", 20.0f } });
        DynamicsEngine engine(quendraId);
        engine.prepare(rate, 512);
        const std::size_t up = second;
        const std::size_t down = 2 * second;
        const Rendered out =
            render(engine, nyquistTone(0.25, up) + nyquistTone(1.0, second) + nyquistTone(0.25, 3 * second), values);
        const std::vector<double> levels = levelsFromReduction(out.reduction, 0.5, -48.0);
        expectTimeMs(measuredTimeMs(levels, up, 1.0), attackMs);
        expectTimeMs(measuredTimeMs(levels, down, 0.25), releaseMs);
    }
}

// One engine prepared again and again: its time constants follow each new rate.
TEST(Quendra, APreparedAgainEngineTimesItsStepsAtTheNewRate)
{
    const Values values = settings(quendraId, { { "threshold", -48.0f },
                                                { "ratio", 2.0f },
                                                { "knee", 0.0f },
                                                { "attack", 10.0f },
                                                { "release", 200.0f },
                                                { "sc_hpf", 20.0f } });
    DynamicsEngine engine(quendraId);
    for (const double sampleRate : { 48000.0, 96000.0, 44100.0 })
    {
        SCOPED_TRACE(sampleRate);
        engine.prepare(sampleRate, 512);
        const auto up = static_cast<std::size_t>(sampleRate);
        const Signal steps = nyquistTone(0.25, up) + nyquistTone(1.0, up) + nyquistTone(0.25, up);
        const Rendered out = render(engine, steps, values);
        const std::vector<double> levels = levelsFromReduction(out.reduction, 0.5, -48.0);
        expectTimeMs(measuredTimeMs(levels, up, 1.0, sampleRate), 10.0, 0.01, sampleRate);
        expectTimeMs(measuredTimeMs(levels, 2 * up, 0.25, sampleRate), 200.0, 0.01, sampleRate);
    }
}

TEST(Quendra, TheSidechainHighPassKeepsBassOutOfTheDetector)
{
    // A 40 Hz tone 12 dB over the threshold: with the high-pass at 20 Hz it is compressed, at 500 Hz the
    // detector hears it 22 dB down and barely reduces it.
    auto reductionAt = [](float cornerHz) {
        const Values values = settings(
            quendraId, { { "threshold", -24.0f }, { "knee", 0.0f }, { "release", 1500.0f }, { "sc_hpf", cornerHz } });
        return settle(quendraId, values, sine(gainOf(-12.0), 40.0, 2 * second)).reductionDb;
    };
    EXPECT_GT(reductionAt(20.0f), 7.0);
    EXPECT_LT(reductionAt(500.0f), 0.5);
}

// Marvisk -----------------------------------------------------------------------------------------

double marviskExpected(double overshoot)
{
    const double ratio = 1.25 + 3.75 * (1.0 - std::exp(-std::max(overshoot, 0.0) / 18.0));
    return kneeDb(overshoot, ratio, 12.0);
}

TEST(Marvisk, StaticCurveWithTheProgramDependentRatio)
{
    // A tone at half the rate has a constant square, so its RMS level is its amplitude.
    for (const double overshoot : { -10.0, -6.0, -3.0, 0.0, 3.0, 6.0, 12.0, 24.0 })
    {
        SCOPED_TRACE("overshoot " + std::to_string(overshoot));
        const Values values = settings(
            marviskId, { { "drive", 6.0f }, { "threshold", -24.0f }, { "attack", 10.0f }, { "recovery", 100.0f } });
        const Settled s = settle(marviskId, values, nyquistTone(gainOf(overshoot - 24.0 - 6.0), 2 * second));
        EXPECT_NEAR(s.reductionDb, marviskExpected(overshoot), 0.01);
    }
    // At and below the threshold the ratio is 1.25:1, so 3 dB under it the knee takes 0.2 x 9 / 24 dB.
    EXPECT_NEAR(marviskExpected(-3.0), 0.075, 1e-6);
}

TEST(Marvisk, BalanceTiltsTheChannelsAgainstEachOther)
{
    // With 6 dB of balance the left is driven 3 dB up and the right 3 dB down; the mean square averages them.
    const Values values = settings(marviskId, { { "drive", 0.0f },
                                                { "threshold", -24.0f },
                                                { "balance", 6.0f },
                                                { "attack", 10.0f },
                                                { "recovery", 100.0f } });
    DynamicsEngine engine(marviskId);
    engine.prepare(rate, 512);
    const Signal tone = nyquistTone(gainOf(-12.0), 2 * second);
    render(engine, tone, values);
    const double left = gainOf(-9.0);
    const double right = gainOf(-15.0);
    const double rmsDb = decibelsOf(std::sqrt(0.5 * (left * left + right * right)));
    EXPECT_NEAR(engine.gainReduction(), marviskExpected(rmsDb + 24.0), 0.01);
}

TEST(Marvisk, WarmthIsATanhCurve)
{
    // A steady level below the knee settles both smoothing steps on tanh(k y) / k, k = 1 + 3 warmth.
    for (const float warmth : { 0.0f, 0.5f, 1.0f })
    {
        const Values values =
            settings(marviskId, { { "drive", 0.0f }, { "threshold", 0.0f }, { "warmth", warmth }, { "output", 0.0f } });
        DynamicsEngine engine(marviskId);
        engine.prepare(rate, 512);
        const Rendered out = render(engine, constant(0.5, second), values);
        const double k = 1.0 + 3.0 * warmth;
        EXPECT_EQ(engine.gainReduction(), 0.0f);
        EXPECT_NEAR(out.left.back(), std::tanh(k * 0.5) / k, 1e-6) << "warmth " << warmth;
    }
}

TEST(Marvisk, TheWarmthStageKeepsTheTopOctaveAtEveryRate)
{
    // A quiet tone far below the threshold, warmth 0: the stage is the smoother alone. Tones are made and
    // measured at the test's rate with their frequencies scaled, so they stand for f at the engine's rate.
    const Values values = settings(marviskId, { { "drive", 0.0f }, { "threshold", 0.0f }, { "warmth", 0.0f } });
    for (const double engineRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto levelAt = [&](double hz) {
            DynamicsEngine engine(marviskId);
            engine.prepare(engineRate, 512);
            const double asTested = hz * rate / engineRate;
            const Rendered out = render(engine, sine(gainOf(-40.0), asTested, second / 4), values);
            return decibelsOf(toneAmplitude(out.left, second / 8, second / 4, asTested) / gainOf(-40.0));
        };
        const double reference = levelAt(1000.0);
        SCOPED_TRACE(engineRate);
        EXPECT_GT(levelAt(10000.0) - reference, -0.2);
        EXPECT_GT(levelAt(15000.0) - reference, -0.35);
        EXPECT_GT(levelAt(20000.0) - reference, -0.6);
    }
}

TEST(Marvisk, AttackTimeSetsThePaceOfTheReduction)
{
    // The mean square and the reduction state both rise with the attack time.
    auto framesTo63 = [](float attackMs) {
        const Values values =
            settings(marviskId, { { "drive", 12.0f }, { "threshold", -24.0f }, { "attack", attackMs } });
        DynamicsEngine engine(marviskId);
        engine.prepare(rate, 512);
        const Rendered out = render(engine, constant(0.0, 480) + nyquistTone(0.5, 2 * second), values);
        std::vector<double> reduction(out.reduction.begin(), out.reduction.end());
        return framesTo63Percent(reduction, 480, 0.0, reduction.back());
    };
    const double fast = framesTo63(10.0f);
    const double slow = framesTo63(40.0f);
    EXPECT_GT(fast, millisecondsToFrames(10.0));
    EXPECT_LT(fast, millisecondsToFrames(40.0));
    EXPECT_NEAR(slow / fast, 4.0, 0.1);
}

TEST(Marvisk, RecoveryStretchesWithTheLongTermLevel)
{
    // A steady tone holds the RMS and the slow follower at its amplitude; raising the threshold to 0 dB then
    // drops the target to 0, and the reduction recovers with recovery x (1 + slow follower).
    struct Case
    {
        double rms;
        float recoveryMs;
    };
    const Case cases[] = { { 0.5, 100.0f }, { 0.05, 400.0f }, { 0.25, 1000.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("rms " + std::to_string(c.rms) + ", recovery " + std::to_string(c.recoveryMs));
        DynamicsEngine engine(marviskId);
        engine.prepare(rate, 512);
        const Values compressing =
            settings(marviskId, { { "drive", 0.0f }, { "threshold", -36.0f }, { "recovery", c.recoveryMs } });
        const Values released =
            settings(marviskId, { { "drive", 0.0f }, { "threshold", 0.0f }, { "recovery", c.recoveryMs } });
        const std::size_t jump = 3 * second;
        const Rendered before = render(engine, nyquistTone(c.rms, jump), compressing);
        const Rendered after = render(engine, nyquistTone(c.rms, 3 * second), released);
        std::vector<double> reduction(before.reduction.begin(), before.reduction.end());
        reduction.insert(reduction.end(), after.reduction.begin(), after.reduction.end());
        ASSERT_GT(reduction[jump - 1], 5.0);
        expectTimeMs(measuredTimeMs(reduction, jump, 0.0), c.recoveryMs * (1.0 + c.rms));
    }
}

// Zeltane -----------------------------------------------------------------------------------------

TEST(Zeltane, CrushSetsThresholdAndRatio)
{
    for (const float crush : { 0.0f, 50.0f, 100.0f })
        for (const double levelDb : { -60.0, -40.0, -20.0, -12.0, -6.0, 0.0 })
        {
            SCOPED_TRACE("crush " + std::to_string(crush) + ", level " + std::to_string(levelDb));
            const Values values =
                settings(zeltaneId, { { "crush", crush }, { "attack", 0.1f }, { "sustain", 1500.0f } });
            const Settled s = settle(zeltaneId, values, nyquistTone(gainOf(levelDb), second));
            const double threshold = -12.0 - 0.36 * crush;
            const double ratio = 4.0 + 0.36 * crush;
            EXPECT_NEAR(s.reductionDb, kneeDb(levelDb - threshold, ratio, 3.0), 0.01);
        }
}

TEST(Zeltane, CrushZeroIsFourToOneFromMinus12WithoutMakeUp)
{
    // Quiet enough for tanh to stay linear and low enough for the tone filter to pass: the wet path is the
    // compressed input with no make-up.
    const Values values = settings(zeltaneId, { { "crush", 0.0f },
                                                { "blend", 100.0f },
                                                { "tone", 18000.0f },
                                                { "attack", 0.1f },
                                                { "sustain", 1500.0f },
                                                { "output", 0.0f } });
    const Settled quiet = settle(zeltaneId, values, sine(gainOf(-40.0), 100.0, second));
    EXPECT_EQ(quiet.reductionDb, 0.0);
    EXPECT_NEAR(quiet.outputDb, -40.0, 0.05);
    const Settled loud = settle(zeltaneId, values, nyquistTone(1.0, second));
    EXPECT_NEAR(loud.reductionDb, 9.0, 0.01);
}

TEST(Zeltane, BlendZeroIsTheDrySignal)
{
    const Values values =
        settings(zeltaneId, { { "crush", 100.0f }, { "blend", 0.0f }, { "output", 12.0f }, { "tone", 500.0f } });
    DynamicsEngine engine(zeltaneId);
    engine.prepare(rate, 512);
    const Signal signal = sine(0.9, 440.0, second) + nyquistTone(0.3, 4800);
    const Rendered out = render(engine, signal, values);
    for (std::size_t n = 0; n < signal.size(); ++n)
        ASSERT_EQ(out.left[n], signal[n]) << "frame " << n;
}

TEST(Zeltane, AttackAndSustainFromLevelSteps)
{
    // Crush 0: 4:1 above -12 dB, so reduction = 0.75 (level + 12) above the 3 dB knee.
    const Values values = settings(zeltaneId, { { "crush", 0.0f }, { "attack", 3.0f }, { "sustain", 250.0f } });
    DynamicsEngine engine(zeltaneId);
    engine.prepare(rate, 512);
    const std::size_t up = second;
    const std::size_t down = 2 * second;
    const Rendered out =
        render(engine, nyquistTone(0.5, up) + nyquistTone(1.0, second) + nyquistTone(0.5, 3 * second), values);
    const std::vector<double> levels = levelsFromReduction(out.reduction, 0.75, -12.0);
    expectTimeMs(measuredTimeMs(levels, up, 1.0), 3.0);
    expectTimeMs(measuredTimeMs(levels, down, 0.5), 250.0);
}

TEST(Zeltane, ToneDarkensTheWetPath)
{
    // A quiet 10 kHz tone through the wet path: the 2 kHz low-pass takes it 14 dB down, 18 kHz barely touches it.
    auto wetDb = [](float cornerHz) {
        const Values values =
            settings(zeltaneId, { { "crush", 0.0f }, { "blend", 100.0f }, { "tone", cornerHz }, { "output", 0.0f } });
        return settle(zeltaneId, values, sine(gainOf(-40.0), 10000.0, second)).outputDb;
    };
    EXPECT_NEAR(wetDb(18000.0f), -40.0, 1.0);
    EXPECT_LT(wetDb(2000.0f), -52.0);
}
} // namespace
