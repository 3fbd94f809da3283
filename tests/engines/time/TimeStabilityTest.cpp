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
} // namespace
