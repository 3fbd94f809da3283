#include "ModulationSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
using namespace timetest;

constexpr double rate = 48000.0;

// Two all-passes turn the phase by half a cycle at their corner: held at the centre by depth 0, half wet and
// half dry cancel a tone there, while tones two octaves away pass.
TEST(Nalvira, AtDepthZeroTwoStagesNotchTheCentre)
{
    const std::size_t frames = 24000;
    for (const float centre : { 300.0f, 1000.0f, 2500.0f })
    {
        SCOPED_TRACE(testing::Message() << "centre " << centre);
        const Settings settings(
            43, { { "stages", 2.0f }, { "depth", 0.0f }, { "feedback", 0.0f }, { "centre", centre }, { "mix", 0.5f } });
        const Stereo atCentre = renderFresh(43, stereoTone(frames, centre, rate), settings);
        EXPECT_LT(rms(atCentre.left, frames / 2, frames), 1e-3 * 0.5);
        EXPECT_LT(rms(atCentre.right, frames / 2, frames), 1e-3 * 0.5);
        for (const double away : { centre / 4.0, centre * 4.0 })
        {
            const Stereo passed = renderFresh(43, stereoTone(frames, away, rate), settings);
            EXPECT_GT(rms(passed.left, frames / 2, frames), 0.5 * 0.5 / std::sqrt(2.0)) << away << " Hz";
        }
    }
}

// A 4 kHz tone, above the whole sweep, half mixed with its phase-turned copy: its level follows the sweep,
// once per cycle of the rate. At a stereo phase of 180 degrees the right side's level is the left's half a
// cycle later.
TEST(Nalvira, SweepRepeatsOncePerCycleOfTheRateAndTheRightSideMirrorsItAtHalfACycle)
{
    const std::size_t block = 48; // 4 cycles of the tone
    for (const float hz : { 0.5f, 2.0f, 8.0f })
    {
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        const auto frames = static_cast<std::size_t>(5.0 * rate / hz);
        const Stereo out = renderFresh(43, stereoTone(frames, 4000.0, rate),
                                       Settings(43, { { "stages", 2.0f },
                                                      { "rate", hz },
                                                      { "depth", 0.3f },
                                                      { "feedback", 0.0f },
                                                      { "spread", 180.0f },
                                                      { "mix", 0.5f } }));
        const std::vector<float> left = blockRms(out.left, block);
        const std::vector<float> right = blockRms(out.right, block);
        EXPECT_NEAR(crossingPeriod(left, 1, left.size()) * block, rate / hz, 0.01 * rate / hz);
        const auto halfCycle = static_cast<std::size_t>(rate / hz / 2.0 / block);
        for (std::size_t n = 1; n + halfCycle < left.size(); ++n)
            ASSERT_NEAR(right[n], left[n + halfCycle], 0.02f) << "block " << n;
    }
}
} // namespace
