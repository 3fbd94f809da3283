// Nirvel (catalog id 17): each dynamic bell answers the level in its own band of the dry input, with its
// attack and release, and the drawn response follows the gains the bells have.
#include "DynamicsTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using namespace dynamicstest;

constexpr std::int32_t nirvelId = 17;
const std::size_t second = static_cast<std::size_t>(rate);

std::array<float, 4> bandValues(const DynamicsEngine& engine)
{
    return { engine.bandReduction(0), engine.bandReduction(1), engine.bandReduction(2), engine.bandReduction(3) };
}

TEST(Nirvel, ABellAnswersAToneInItsBandAndNotOneOutsideIt)
{
    struct Case
    {
        double toneHz;
        std::size_t band;
        float range;
    };
    // Tones at the lowest and highest centres, 20 dB above the threshold: past the full range.
    for (const Case c :
         { Case { 120.0, 0, -12.0f }, Case { 9000.0, 3, -12.0f }, Case { 120.0, 0, 9.0f }, Case { 9000.0, 3, 9.0f } })
    {
        SCOPED_TRACE(std::to_string(c.toneHz) + " Hz, range " + std::to_string(c.range));
        const Values values = settings(nirvelId, { { "range1", c.range },
                                                   { "range2", c.range },
                                                   { "range3", c.range },
                                                   { "range4", c.range },
                                                   { "q", 5.0f },
                                                   { "threshold", -30.0f } });
        DynamicsEngine engine(nirvelId);
        engine.prepare(rate, 512);
        const double level = gainOf(-10.0);
        const Rendered out = render(engine, sine(level, c.toneHz, second), values);
        const std::array<float, 4> bands = bandValues(engine);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(bands[k], k == c.band ? c.range : 0.0f, 1e-4) << "band " << k;
        EXPECT_FLOAT_EQ(engine.gainReduction(), c.range < 0.0f ? -c.range : 0.0f);
        // The tone at the bell's centre takes the bell's gain, as the drawn response with these gains says.
        const double measured = decibelsOf(toneAmplitude(out.left, second - 4800, second, c.toneHz) / level);
        EXPECT_NEAR(measured, c.range, 0.05);
        const auto drawn = DynamicsEngine::response(nirvelId, values.data(), rate, bands);
        ASSERT_EQ(drawn.count, 2u);
        EXPECT_NEAR(drawn.curves[1].magnitudeDb(c.toneHz), measured, 0.05);
        // The first curve is every bell at its full range.
        const auto atRanges =
            DynamicsEngine::response(nirvelId, values.data(), rate, { c.range, c.range, c.range, c.range });
        for (const double f : { 60.0, 120.0, 1000.0, 9000.0, 15000.0 })
            EXPECT_DOUBLE_EQ(drawn.curves[0].magnitudeDb(f), atRanges.curves[1].magnitudeDb(f));
    }
}

TEST(Nirvel, BelowTheThresholdTheBellsStayFlat)
{
    const Values values = settings(nirvelId, { { "threshold", -20.0f } });
    DynamicsEngine engine(nirvelId);
    engine.prepare(rate, 512);
    const Signal quiet = noise(second / 2, 3u, 0.05f);
    const Rendered out = render(engine, quiet, values);
    for (std::size_t n = 0; n < quiet.size(); ++n)
        ASSERT_EQ(out.left[n], quiet[n]) << "frame " << n;
    EXPECT_EQ(bandValues(engine), (std::array<float, 4> {}));
    EXPECT_EQ(engine.gainReduction(), 0.0f);
}

TEST(Nirvel, BandGainFollowsWithFiveMillisecondsUpAndAHundredDown)
{
    // A tone at a quarter of the rate, a quarter period late, at the centre of the top band: every sample has
    // the same magnitude, so the band's follower sees a clean step. With a range of -18 dB the band value
    // reads the follower's level: levelDb = threshold - value.
    const float scale = 12000.0f / 9000.0f;
    const Values values =
        settings(nirvelId, { { "range4", -18.0f }, { "frequency", scale }, { "q", 0.4f }, { "threshold", -40.0f } });
    const double amplitude = 0.1;
    const std::size_t on = 4800, off = 14400, frames = 43200;
    Signal tone(frames, 0.0f);
    for (std::size_t n = on; n < off; ++n)
        tone[n] = static_cast<float>(amplitude * std::sin(pi * 0.5 * static_cast<double>(n) + pi * 0.25));
    DynamicsEngine engine(nirvelId);
    engine.prepare(rate, 512);
    std::vector<double> levels(frames);
    for (std::size_t n = 0; n < frames; ++n)
    {
        float l = tone[n], r = tone[n];
        engine.process(&l, &r, values.data());
        const float value = engine.bandReduction(3);
        levels[n] = value < 0.0f ? gainOf(-40.0 - value) : 0.0;
    }
    const double steady = amplitude * std::sqrt(0.5);
    EXPECT_NEAR(levels[off - 1], steady, steady * 1e-3);
    expectTimeMs(measuredTimeMs(levels, on, steady), 5.0, 0.02);
    expectTimeMs(measuredTimeMs(levels, off, 0.0), 100.0, 0.02);
}

TEST(Nirvel, BandsListenToTheDryInputNotToTheBellsBeforeThem)
{
    // The low band's cut does not change what the higher bands hear.
    const Signal programme = noise(second / 2, 11u, 0.5f);
    std::array<std::array<float, 4>, 2> bands {};
    for (const float lowRange : { 0.0f, -18.0f })
    {
        const Values values = settings(nirvelId, { { "range1", lowRange }, { "threshold", -50.0f } });
        DynamicsEngine engine(nirvelId);
        engine.prepare(rate, 512);
        render(engine, programme, values);
        bands[lowRange < 0.0f ? 1 : 0] = bandValues(engine);
    }
    EXPECT_EQ(bands[0][0], 0.0f);
    EXPECT_LT(bands[1][0], -1.0f);
    for (std::size_t k = 1; k < 4; ++k)
        EXPECT_EQ(bands[0][k], bands[1][k]) << "band " << k;
}
} // namespace
