#include "ColourTestSupport.h"

#include "engines/colour/TapeTransport.h"
#include "engines/common/OversampledWaveshaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace colourtest;

constexpr double rate = 48000.0;

// Rising zero crossings, interpolated linearly between the samples around them, in fractional frames.
std::vector<double> risingZeroCrossings(const std::vector<float>& signal, std::size_t first)
{
    std::vector<double> crossings;
    for (std::size_t n = first + 1; n < signal.size(); ++n)
        if (signal[n - 1] < 0.0f && signal[n] >= 0.0f)
        {
            const double a = signal[n - 1];
            const double b = signal[n];
            crossings.push_back(static_cast<double>(n - 1) + a / (a - b));
        }
    return crossings;
}

// The tape holds 120 ms plus 4 samples at the rate it is prepared for; the clock advances one sample period per
// frame and starts again at 0 on every prepare.
TEST(TapeTransport, SizesTheTapeForTheRateAndRestartsTheClock)
{
    struct Case
    {
        double rate;
        std::int32_t tapeLength;
    };
    const Case cases[] = {
        { 8000.0, 964 }, { 44100.0, 5296 }, { 48000.0, 5764 }, { 96000.0, 11524 }, { 384000.0, 46084 }
    };
    duzazederu::TapeTransport transport;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "at " << c.rate);
        transport.prepare(c.rate, 0, 0);
        EXPECT_EQ(transport.tapeLength(), c.tapeLength);
        EXPECT_EQ(transport.timeSeconds(), 0.0);
        for (int n = 0; n < static_cast<int>(c.rate); ++n)
            transport.record({ 0.0f, 0.0f });
        EXPECT_NEAR(transport.timeSeconds(), 1.0, 1.0e-9);
    }
}

// The playback runs ahead of the latency by the oversampler's delay, so an impulse comes out of the curve
// centred on the latency, its linear-phase response reaching the oversampler's delay either side and no further.
TEST(TapeTransport, WithoutWowOrFlutterAnImpulseComesOutCentredOnTheLatency)
{
    struct Case
    {
        std::int32_t id;
        Values values;
    };
    const Case cases[] = { { 21, Values(21).set("wow", 0.0f) },
                           { 23, Values(23).set("flutter", 0.0f).set("noise", 0.0f) } };
    const auto spread = static_cast<std::size_t>(duzazederu::OversampledWaveshaper::latency);
    for (const double sampleRate : { 44100.0, 48000.0 })
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " at " << sampleRate);
            Stereo input = silence(1000);
            input.left[100] = 0.5f;
            input.right[300] = -0.5f;
            const Stereo out = renderProduct(c.id, input, c.values, sampleRate);
            const auto latency = static_cast<std::size_t>(0.004 * sampleRate);
            for (const auto& [channel, at] :
                 { std::pair { &out.left, std::size_t { 100 } }, std::pair { &out.right, std::size_t { 300 } } })
            {
                for (std::size_t n = 0; n < at + latency - spread; ++n)
                    ASSERT_EQ((*channel)[n], 0.0f) << "frame " << n;
                const auto loudest = std::max_element(channel->begin(), channel->end(),
                                                      [](float a, float b) { return std::fabs(a) < std::fabs(b); });
                EXPECT_EQ(static_cast<std::size_t>(loudest - channel->begin()), at + latency);
            }
        }
}

// A 1 kHz sine played from the tape: the read point moves by delta(t) = 0.001 sr D (sin(2 pi 0.8 t) +
// 0.15 sin(2 pi 7.3 t)) samples, so the frequency heard is f0 (1 - d delta / dn), that is
// f0 (1 - 0.002 pi D (0.8 cos(2 pi 0.8 t) + 0.15 * 7.3 cos(2 pi 7.3 t))), with D the depth in ms.
TEST(TapeTransport, WowAndFlutterBendThePitchByTheirDepthAndRates)
{
    struct Case
    {
        std::string name;
        std::int32_t id;
        Values values;
        double depthMilliseconds;
    };
    const Case cases[] = {
        { "Sombrik wow 1", 21, Values(21).set("wow", 1.0f).set("drive", 0.0f), 1.0 },
        { "Sombrik wow 0.4", 21, Values(21).set("wow", 0.4f).set("drive", 0.0f), 0.4 },
        { "Mirkol age 0.7, flutter 1", 23,
          Values(23).set("age", 0.7f).set("flutter", 1.0f).set("noise", 0.0f).set("drive", 0.0f), 1.0 },
        { "Mirkol age 0, flutter 0.5", 23,
          Values(23).set("age", 0.0f).set("flutter", 0.5f).set("noise", 0.0f).set("drive", 0.0f), 0.15 },
    };
    const double f0 = 1000.0;
    const std::size_t frames = 3 * 48000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Stereo out = renderProduct(c.id, sine(frames, f0, 0.1), c.values);
        const std::vector<double> crossings = risingZeroCrossings(out.left, 2400);
        ASSERT_GT(crossings.size(), 2000u);

        double worst = 0.0;
        double largestDeviation = 0.0;
        for (std::size_t k = 0; k + 1 < crossings.size(); ++k)
        {
            const double measured = rate / (crossings[k + 1] - crossings[k]);
            // The time counter reads (n + 1) / sr in frame n.
            const double t = (0.5 * (crossings[k] + crossings[k + 1]) + 1.0) / rate;
            const double expected =
                f0
                * (1.0
                   - 0.002 * pi * c.depthMilliseconds
                         * (0.8 * std::cos(2.0 * pi * 0.8 * t) + 0.15 * 7.3 * std::cos(2.0 * pi * 7.3 * t)));
            worst = std::max(worst, std::fabs(measured - expected));
            largestDeviation = std::max(largestDeviation, std::fabs(measured - f0));
        }
        const double peakDeviation = f0 * 0.002 * pi * c.depthMilliseconds * (0.8 + 0.15 * 7.3);
        EXPECT_LT(worst, 0.02 * peakDeviation) << "largest error in Hz";
        EXPECT_GT(largestDeviation, 0.9 * peakDeviation) << "the modulation reaches its depth";
        RecordProperty(c.name, std::to_string(largestDeviation) + " Hz peak deviation, " + std::to_string(worst)
                                   + " Hz largest error");
    }
}

TEST(Mirkol, HissIsUniformNoiseAt0003TimesTheNoiseSettingOnEachChannel)
{
    for (const float setting : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE(testing::Message() << "noise " << setting);
        const Stereo out = renderProduct(23, silence(96000), Values(23).set("noise", setting));
        double left = 0.0;
        double right = 0.0;
        double cross = 0.0;
        for (std::size_t n = 0; n < out.left.size(); ++n)
        {
            left += static_cast<double>(out.left[n]) * out.left[n];
            right += static_cast<double>(out.right[n]) * out.right[n];
            cross += static_cast<double>(out.left[n]) * out.right[n];
        }
        const auto count = static_cast<double>(out.left.size());
        // Uniform on [-1, 1] has an rms of 1 / sqrt(3); the DC blocker adds a quarter of a percent of power.
        const double expected = 0.003 * setting / std::sqrt(3.0) * std::sqrt(1.0025063);
        EXPECT_NEAR(std::sqrt(left / count), expected, 0.01 * expected + 1.0e-12);
        EXPECT_NEAR(std::sqrt(right / count), expected, 0.01 * expected + 1.0e-12);
        if (setting > 0.0f)
        {
            EXPECT_LT(std::fabs(cross) / std::sqrt(left * right), 0.02) << "the channels hiss independently";
        }
    }
}
} // namespace
