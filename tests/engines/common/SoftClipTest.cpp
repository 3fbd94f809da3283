// Soft clip tanh(x k) / k: one sample at a time, and four driven samples side by side.
#include "engines/common/SoftClip.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>

namespace
{
using duzazederu::softClip;
using duzazederu::softClipDriven;

TEST(SoftClip, IsOddBoundedAndUnityForSmallSignals)
{
    for (const float drive : { 1.0f, 2.5f, 4.0f })
    {
        EXPECT_NEAR(softClip(1.0e-3f, drive), 1.0e-3f, 1.0e-8f) << "drive " << drive;
        EXPECT_EQ(softClip(-0.6f, drive), -softClip(0.6f, drive)) << "drive " << drive;
        EXPECT_LE(softClip(100.0f, drive), 1.0f / drive) << "drive " << drive;
        EXPECT_NEAR(softClip(100.0f, drive), 1.0f / drive, 1.0e-6f) << "drive " << drive;
    }
}

// Four samples clipped side by side, each with its own drive, follow tanh(x k) / k on both sides of the bend
// where the curve changes form (|x k| = 0.625) and deep into saturation, whatever their neighbours do.
TEST(SoftClip, FourDrivenSamplesFollowTheCurveForEachDrive)
{
    const std::array<float, 4> drives { 1.0f, 1.9f, 2.5f, 4.0f };
    for (float x = -3.0f; x <= 3.0f; x += 0.0137f)
    {
        std::array<float, 4> driven {};
        std::array<float, 4> inverses {};
        for (std::size_t i = 0; i < drives.size(); ++i)
        {
            // Neighbouring lanes sit on different sides of the bend.
            const float sample = i % 2 == 0 ? x : 0.3f * x;
            driven[i] = sample * drives[i];
            inverses[i] = 1.0f / drives[i];
        }
        const std::array<float, 4> clipped = softClipDriven(driven, inverses);
        for (std::size_t i = 0; i < drives.size(); ++i)
        {
            const double expected = std::tanh(static_cast<double>(driven[i])) / drives[i];
            ASSERT_NEAR(clipped[i], expected, 3.0e-7 * std::fabs(expected) + 1.0e-12)
                << "x k " << driven[i] << ", drive " << drives[i];
        }
    }
}
} // namespace
