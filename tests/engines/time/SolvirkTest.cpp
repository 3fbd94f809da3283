#include "ModulationSignals.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
using namespace timetest;

constexpr double rate = 48000.0;
constexpr std::size_t latency = 64;

TEST(Solvirk, NoShiftReturnsTheInputAtTheLatency)
{
    const Stereo input = noiseBurst(3000, 3000);
    for (const float mix : { 0.0f, 0.35f, 1.0f })
    {
        const Stereo out =
            renderFresh(48, input, Settings(48, { { "shift", 0.0f }, { "fine", 0.0f }, { "mix", mix } }));
        for (std::size_t n = 0; n < input.left.size(); ++n)
        {
            ASSERT_EQ(out.left[n], n < latency ? 0.0f : input.left[n - latency]) << "mix " << mix << ", frame " << n;
            ASSERT_EQ(out.right[n], n < latency ? 0.0f : input.right[n - latency]) << "mix " << mix << ", frame " << n;
        }
    }
}

// A steady 1 kHz sine comes out moved by shift + fine Hz, up or down, at its own level, with the mirror
// sideband on the other side of 1 kHz more than 40 dB below it; the right side moves by the stereo offset more.
TEST(Solvirk, MovesASineByShiftPlusFineWithTheMirrorSidebandSuppressed)
{
    struct Case
    {
        float shift;
        float fine;
        float stereo;
    };
    const Case cases[] = {
        { 100.0f, 0.0f, 0.0f }, { -100.0f, 0.0f, 0.0f }, { 250.0f, 7.5f, -40.0f }, { -600.0f, -10.0f, 100.0f }
    };
    const std::size_t frames = 48000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shift " << c.shift << ", fine " << c.fine << ", stereo " << c.stereo);
        const Stereo out = renderFresh(
            48, stereoTone(frames, 1000.0, rate),
            Settings(48, { { "shift", c.shift }, { "fine", c.fine }, { "stereo", c.stereo }, { "mix", 1.0f } }));
        const double moves[] = { static_cast<double>(c.shift) + c.fine,
                                 static_cast<double>(c.shift) + c.fine + c.stereo };
        for (const int side : { 0, 1 })
        {
            const std::vector<float>& x = side == 0 ? out.left : out.right;
            const double hz = 1000.0 + moves[side];
            EXPECT_NEAR(rate / crossingPeriod(x, 1000, frames), hz, 0.01) << "side " << side;
            EXPECT_NEAR(magnitudeAt(x, hz, rate, 1000, frames), 0.5, 0.005) << "side " << side;
            EXPECT_LT(magnitudeAt(x, 1000.0 - moves[side], rate, 1000, frames), 0.005) << "side " << side;
        }
    }
}

// Ring blend 1 multiplies by the carrier alone: both sidebands at half the level, nothing left at 1 kHz.
TEST(Solvirk, FullRingBlendGivesBothSidebands)
{
    const std::size_t frames = 48000;
    const Stereo out = renderFresh(48, stereoTone(frames, 1000.0, rate),
                                   Settings(48, { { "shift", 300.0f }, { "ring", 1.0f }, { "mix", 1.0f } }));
    EXPECT_NEAR(magnitudeAt(out.left, 1300.0, rate, 1000, frames), 0.25, 0.001);
    EXPECT_NEAR(magnitudeAt(out.left, 700.0, rate, 1000, frames), 0.25, 0.001);
    EXPECT_LT(magnitudeAt(out.left, 1000.0, rate, 1000, frames), 0.001);
}
} // namespace
