#include "ModulationSignals.h"

#include "engines/time/Orlesk.h"
#include "engines/time/TimeEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
using duzazederu::Orlesk;
using duzazederu::TimeEngine;
using namespace timetest;

constexpr double rate = 48000.0;

// Runs the rotor for the time in silence and returns its speed.
double spin(TimeEngine& engine, const Settings& settings, double seconds)
{
    render(engine, silence(static_cast<std::size_t>(seconds * rate)), settings);
    return engine.product<Orlesk>()->rotorHz();
}

// The rotor speeds up from rest to its slow speed, up to its fast speed and brakes back, each time covering
// 1 - 1/e of the way in one acceleration time and all but 1 % of it in ln(100) times.
TEST(Orlesk, RotorsReachTheNewSpeedWithTheAccelerationTime)
{
    for (const float seconds : { 0.1f, 1.0f, 5.0f })
    {
        SCOPED_TRACE(testing::Message() << "acceleration " << seconds << " s");
        TimeEngine engine(44);
        engine.prepare(rate, 512);
        const Settings slow(44, { { "fast", 0.0f }, { "acceleration", seconds } });
        const Settings fast(44, { { "fast", 1.0f }, { "acceleration", seconds } });
        const double oneOverE = std::exp(-1.0);
        EXPECT_EQ(engine.product<Orlesk>()->rotorHz(), 0.0);

        EXPECT_NEAR(spin(engine, slow, seconds), Orlesk::slowHz * (1.0 - oneOverE), 1e-4);
        EXPECT_NEAR(spin(engine, slow, seconds * (std::log(100.0) - 1.0)), Orlesk::slowHz * 0.99, 1e-4);
        spin(engine, slow, 10.0 * seconds);

        const double spunUp = Orlesk::slowHz + (Orlesk::fastHz - Orlesk::slowHz) * (1.0 - oneOverE);
        EXPECT_NEAR(spin(engine, fast, seconds), spunUp, 1e-3);
        spin(engine, fast, 12.0 * seconds);
        EXPECT_NEAR(engine.product<Orlesk>()->rotorHz(), Orlesk::fastHz, 1e-4);

        const double braked = Orlesk::fastHz - (Orlesk::fastHz - Orlesk::slowHz) * (1.0 - oneOverE);
        EXPECT_NEAR(spin(engine, slow, seconds), braked, 1e-3);
    }
}

// Once at speed, the horn's level swing at the left mic repeats at the rotor's speed: 0.75 Hz slow, 6.3 Hz fast.
TEST(Orlesk, HornTurnsAtTheRotorSpeed)
{
    for (const float fast : { 0.0f, 1.0f })
    {
        const double hz = fast >= 0.5f ? Orlesk::fastHz : Orlesk::slowHz;
        TimeEngine engine(44);
        engine.prepare(rate, 512);
        const Settings settings(
            44, { { "fast", fast }, { "acceleration", 0.1f }, { "balance", 1.0f }, { "mic", 1.0f }, { "mix", 1.0f } });
        spin(engine, settings, 2.0);
        const auto frames = static_cast<std::size_t>(4.0 * rate / hz);
        const Stereo out = render(engine, stereoTone(frames, 5000.0, rate), settings);
        // Whole cycles of the tone, about 40 blocks per turn of the rotor.
        const std::size_t block = 48 * static_cast<std::size_t>(std::lround(rate / hz / 48.0 / 40.0));
        const std::vector<float> envelope = blockRms(out.left, block);
        EXPECT_NEAR(crossingPeriod(envelope, 2, envelope.size()) * block, rate / hz, 0.01 * rate / hz) << hz << " Hz";
    }
}

// Balance 1 plays the horn alone, which carries the highs; balance 0 the drum alone, which carries the lows.
TEST(Orlesk, BalanceChoosesBetweenHornHighsAndDrumLows)
{
    const std::size_t frames = 48000;
    const auto level = [&](float balance, double hz) {
        const Stereo out =
            renderFresh(44, stereoTone(frames, hz, rate, 0.1),
                        Settings(44, { { "balance", balance }, { "crossover", 800.0f }, { "mix", 1.0f } }));
        return rms(out.left, frames / 2, frames);
    };
    EXPECT_LT(level(1.0f, 50.0), 0.1 * level(1.0f, 5000.0));
    EXPECT_LT(level(0.0f, 5000.0), 0.2 * level(0.0f, 50.0));
}

// Without mic distance the rotors neither move the reads nor swing the level: both mics hear the same, and
// a click sounds the same whenever it comes.
TEST(Orlesk, MicAtZeroHasNeitherDopplerNorLevelSwing)
{
    const Settings settings(44, { { "mic", 0.0f }, { "fast", 1.0f }, { "mix", 1.0f } });
    const Stereo early = renderFresh(44, impulse(40000, 0, 100), settings);
    const Stereo late = renderFresh(44, impulse(40000, 0, 20100), settings);
    for (std::size_t n = 0; n < 20000; ++n)
    {
        ASSERT_EQ(early.left[n], early.right[n]) << "frame " << n;
        ASSERT_EQ(early.left[n], late.left[n + 20000]) << "frame " << n;
    }
}
} // namespace
