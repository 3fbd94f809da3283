// The four-times oversampled waveshaper with a straight-line curve: a linear-phase delay of its stated latency,
// flat through the top octave, the two channels apart, the same in spans of any length; and a harmonic above
// Nyquist filtered before it folds.
#include "engines/common/OversampledWaveshaper.h"
#include "tests/engines/common/OversamplerResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace
{
using duzazederu::OversampledWaveshaper;
using oversamplertest::oversamplerImpulseResponse;
using oversamplertest::oversamplerResponse;

constexpr double pi = 3.14159265358979323846;

double decibels(double gain)
{
    return 20.0 * std::log10(gain);
}

// Symmetric about the latency, so every frequency is delayed by exactly that many frames, and nothing comes out
// before the impulse goes in or after twice the latency.
TEST(OversampledWaveshaper, AStraightLineIsALinearPhaseDelayOfTheStatedLatency)
{
    const std::vector<double> h = oversamplerImpulseResponse();
    const auto centre = static_cast<std::size_t>(OversampledWaveshaper::latency);
    double largest = 0.0;
    for (const double tap : h)
        largest = std::max(largest, std::fabs(tap));
    EXPECT_EQ(std::fabs(h[centre]), largest) << "the peak lands at the latency";
    for (std::size_t k = 1; k <= centre; ++k)
        EXPECT_NEAR(h[centre + k], h[centre - k], 1.0e-7) << "frames " << k << " either side";
    for (std::size_t n = 2 * centre + 1; n < h.size(); ++n)
        EXPECT_EQ(h[n], 0.0) << "frame " << n;
}

// The design is a fraction of the rate, so 18 kHz at 44.1 kHz is the hardest case; 20 kHz lies 91 % of the
// way to Nyquist there.
TEST(OversampledWaveshaper, AStraightLineIsFlatThroughTheTopOctaveAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (double frequency = 20.0; frequency <= 20000.0; frequency += 20.0)
        {
            const double level = decibels(std::abs(oversamplerResponse(2.0 * pi * frequency / rate)));
            EXPECT_LT(level, 0.2) << frequency << " Hz at " << rate;
            if (frequency <= 18000.0)
                ASSERT_GT(level, -0.5) << frequency << " Hz at " << rate;
        }
    EXPECT_GT(decibels(std::abs(oversamplerResponse(2.0 * pi * 20000.0 / 48000.0))), -0.5);
}

// Both channels of 2000 frames of a sine of frequency 0.3 rad per frame, left times `leftScale` and right
// times `rightScale`, through a new oversampler with the curve `drive` u / (1 + |drive u|) in spans of
// `span` frames, split at frame 1000, where the drive changes from `drive` to `laterDrive`.
std::vector<float> shapedSine(float leftScale, float rightScale, std::size_t span, float drive = 0.0f,
                              float laterDrive = 0.0f)
{
    std::vector<float> frames(4000);
    for (std::size_t n = 0; n < frames.size() / 2; ++n)
    {
        const auto x = static_cast<float>(std::sin(0.3 * static_cast<double>(n)));
        frames[2 * n] = leftScale * x;
        frames[2 * n + 1] = rightScale * x;
    }
    OversampledWaveshaper shaper;
    for (std::size_t start = 0, end = 0; start < frames.size() / 2; start = end)
    {
        end = std::min(start + span, start < 1000 ? std::size_t { 1000 } : frames.size() / 2);
        const float g = start < 1000 ? drive : laterDrive;
        const auto curve = [g](float u) { return g == 0.0f ? u : g * u / (1.0f + std::fabs(g * u)); };
        shaper.process(frames.data() + 2 * start, end - start, curve);
    }
    return frames;
}

TEST(OversampledWaveshaper, KeepsTheChannelsApart)
{
    const std::vector<float> both = shapedSine(1.0f, -1.0f, 512);
    const std::vector<float> leftAlone = shapedSine(1.0f, 0.0f, 512);
    for (std::size_t n = 0; n < both.size() / 2; ++n)
    {
        ASSERT_EQ(both[2 * n + 1], -both[2 * n]) << "frame " << n;
        ASSERT_EQ(both[2 * n], leftAlone[2 * n]) << "frame " << n;
    }
}

// However a host splits the audio, and with a curve that changes between two spans, every sample comes out the
// same as frame by frame.
TEST(OversampledWaveshaper, SoundsTheSameInSpansOfAnyLength)
{
    const std::vector<float> frameByFrame = shapedSine(1.0f, 0.5f, 1, 2.0f, 5.0f);
    for (const std::size_t span : { 2, 3, 8, 63, 64, 65, 200, 500, 1000 })
        EXPECT_EQ(shapedSine(1.0f, 0.5f, span, 2.0f, 5.0f), frameByFrame) << span << " frames at a time";
}

// u^3 turns a sine of amplitude 1 at 10 kHz into 3/4 of it plus 1/4 at 30 kHz, above Nyquist at 44.1 and
// 48 kHz: sampled at the base rate, that harmonic would fold to 14.1 and 18 kHz at a quarter of the level. The
// base-rate half-band's stopband keeps it 45 dB down.
TEST(OversampledWaveshaper, AHarmonicAboveNyquistIsFilteredBeforeItCanFoldBack)
{
    const auto cube = [](float u) { return u * u * u; };
    for (const double rate : { 44100.0, 48000.0 })
    {
        OversampledWaveshaper shaper;
        const double omega = 2.0 * pi * 10000.0 / rate;
        const double folded = 2.0 * pi * (rate - 30000.0) / rate;
        const auto settle = static_cast<int>(rate / 10.0);
        const auto window = static_cast<int>(rate);
        std::vector<float> frames(2 * static_cast<std::size_t>(settle + window));
        for (std::size_t n = 0; n < frames.size() / 2; ++n)
            frames[2 * n] = frames[2 * n + 1] = static_cast<float>(std::sin(omega * static_cast<double>(n)));
        shaper.process(frames.data(), frames.size() / 2, cube);
        std::complex<double> fundamental;
        std::complex<double> alias;
        for (int n = settle; n < settle + window; ++n)
        {
            const auto y = static_cast<double>(frames[2 * static_cast<std::size_t>(n)]);
            fundamental += y * std::polar(1.0, -omega * n);
            alias += y * std::polar(1.0, -folded * n);
        }
        EXPECT_NEAR(2.0 * std::abs(fundamental) / window, 0.75, 0.75 * 0.06) << rate;
        EXPECT_LT(decibels(2.0 * std::abs(alias) / window / 0.25), -45.0) << rate;
    }
}
} // namespace
