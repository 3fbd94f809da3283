#include "TimeSignals.h"

#include "engines/time/TimeEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace
{
using duzazederu::TimeEngine;
using namespace timetest;

// A minute of uniform noise peaking at 4 (12 dB over full scale) on both inputs of every reverb and echo
// with every control at its maximum (longest decay, largest size, most feedback, widest image, full mix).
// A network that grew would reach infinity well within the minute; a stable one settles to a level that
// the last ten seconds repeat (within 3 % here).
TEST(TimeStability, ReverbsAndEchoesStayBoundedThroughAMinuteOfLoudNoiseAtMaximumSettings)
{
    constexpr double rate = 48000.0;
    constexpr auto frames = static_cast<std::size_t>(60.0 * rate);
    constexpr auto tenSeconds = static_cast<std::size_t>(10.0 * rate);
    for (const std::int32_t id : { 31, 32, 33, 34, 35, 36, 37, 39, 40 })
    {
        SCOPED_TRACE(testing::Message() << "id " << id);
        TimeEngine engine(id);
        engine.prepare(rate, 512);
        Settings settings(id);
        settings.allAtMaximum();

        std::mt19937 random(static_cast<std::uint32_t>(id));
        std::uniform_real_distribution<float> noise(-4.0f, 4.0f);
        float peak = 0.0f;
        double secondTenSeconds = 0.0;
        double lastTenSeconds = 0.0;
        for (std::size_t n = 0; n < frames; ++n)
        {
            float left = noise(random);
            float right = noise(random);
            engine.processBlock(&left, &right, 1, settings.values());
            ASSERT_TRUE(std::isfinite(left) && std::isfinite(right)) << "frame " << n;
            peak = std::max({ peak, std::fabs(left), std::fabs(right) });
            const double energy = static_cast<double>(left) * left + static_cast<double>(right) * right;
            if (n >= tenSeconds && n < 2 * tenSeconds)
                secondTenSeconds += energy;
            if (n >= frames - tenSeconds)
                lastTenSeconds += energy;
        }
        EXPECT_LT(peak, 100.0f) << "the loudest product, the plate, peaks near 15";
        EXPECT_LT(lastTenSeconds, 1.1 * secondTenSeconds) << "the level has settled, not grown";
    }
}

// Two seconds of noise peaking at 4 through every modulation and stereo product with every control at its
// minimum, at its default and at its maximum, at the lowest, a common and the highest rate: the output stays
// finite and within reach of the input (the loudest, the rotor at full horn balance, doubles it).
TEST(TimeStability, ModulationProductsStayFiniteAndBoundedAtEveryControlExtremeAndRate)
{
    for (const std::int32_t id : { 41, 42, 43, 44, 45, 46, 47, 48 })
        for (const double rate : { 8000.0, 44100.0, 384000.0 })
            for (const int extreme : { -1, 0, 1 })
            {
                SCOPED_TRACE(testing::Message() << "id " << id << " at " << rate << " Hz, controls " << extreme);
                const duzazederu::ProductDescriptor descriptor = duzazederu::buildProductDescriptor(id);
                Settings settings(id);
                for (int i = 0; i < descriptor.parameterCount && extreme != 0; ++i)
                    settings.set(descriptor.parameters[i].id,
                                 extreme < 0 ? descriptor.parameters[i].minimum : descriptor.parameters[i].maximum);
                TimeEngine engine(id);
                engine.prepare(rate, 512);
                const Stereo out = render(
                    engine,
                    noiseBurst(static_cast<std::size_t>(2.0 * rate), static_cast<std::size_t>(2.0 * rate), 5, 4.0f),
                    settings);
                for (std::size_t n = 0; n < out.left.size(); ++n)
                {
                    ASSERT_TRUE(std::isfinite(out.left[n]) && std::isfinite(out.right[n])) << "frame " << n;
                    ASSERT_LT(std::max(std::fabs(out.left[n]), std::fabs(out.right[n])), 100.0f) << "frame " << n;
                }
            }
}
} // namespace
