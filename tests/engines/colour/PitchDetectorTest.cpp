#include "PitchTestSupport.h"

#include "engines/colour/PitchDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace
{
using namespace colourtest;
using duzazederu::PitchDetector;

// The detector's answer after hearing the mono sum of the signal.
float detectedFrequency(const Stereo& signal, double sampleRate)
{
    PitchDetector detector;
    detector.prepare(sampleRate);
    for (std::size_t n = 0; n < signal.left.size(); ++n)
        detector.take((signal.left[n] + signal.right[n]) * 0.5f);
    return detector.frequency();
}

// The decimated rate sr / max(1, int(sr / 8000)).
double decimatedRate(double sampleRate)
{
    return sampleRate / std::max(1, static_cast<int>(sampleRate / 8000.0));
}

// Decimation and lags: 65 Hz to 1000 Hz at the decimated rate, at most 400 lags.
TEST(PitchDetector, DecimatesToAbout8kHzAndCoversTheLagsOf65To1000Hz)
{
    struct Case
    {
        double rate;
        std::int32_t decimation;
        std::int32_t firstLag;
        std::int32_t lastLag;
    };
    const Case cases[] = { { 8000.0, 1, 8, 123 },  { 22050.0, 2, 11, 169 }, { 44100.0, 5, 8, 135 },
                           { 48000.0, 6, 8, 123 }, { 96000.0, 12, 8, 123 }, { 384000.0, 48, 8, 123 } };
    for (const Case& c : cases)
    {
        PitchDetector detector;
        detector.prepare(c.rate);
        EXPECT_EQ(detector.decimationFactor(), c.decimation) << "at " << c.rate;
        EXPECT_EQ(detector.firstLag(), c.firstLag) << "at " << c.rate;
        EXPECT_EQ(detector.lastLag(), c.lastLag) << "at " << c.rate;
    }
}

// One run every 128 decimated samples: the frames 128 Dm - 1, 256 Dm - 1 and so on.
TEST(PitchDetector, RunsEvery128DecimatedSamples)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        PitchDetector detector;
        detector.prepare(rate);
        const std::int32_t hop = 128 * detector.decimationFactor();
        for (std::int32_t n = 0; n < 10 * hop; ++n)
            ASSERT_EQ(detector.take(0.1f), (n + 1) % hop == 0) << "frame " << n << " at " << rate;
    }
}

// Steady tones across the range: the period is a whole number of decimated samples, so the answer is within
// 0.5 % or the step between neighbouring lags at the true period, whichever is larger.
TEST(PitchDetector, FindsSteadyTonesAcrossItsRange)
{
    using Generator = std::function<Stereo(std::size_t, double, double, double)>;
    const std::pair<std::string, Generator> shapes[] = { { "sine", sine }, { "sawtooth", sawtooth } };
    for (const double rate : { 44100.0, 48000.0 })
        for (const auto& [shape, generate] : shapes)
            for (const double frequency : { 65.0, 110.0, 220.0, 440.0, 990.0 })
            {
                SCOPED_TRACE(testing::Message() << shape << " at " << frequency << " Hz, rate " << rate);
                const double lag = std::floor(decimatedRate(rate) / frequency);
                const double lagStep = decimatedRate(rate) / lag - decimatedRate(rate) / (lag + 1.0);
                const float found = detectedFrequency(generate(24000, frequency, 0.5, rate), rate);
                EXPECT_NEAR(found, frequency, std::max(0.005 * frequency, lagStep));
            }
}

TEST(PitchDetector, HearsNoPitchInSilenceQuietOrNoise)
{
    struct Case
    {
        const char* name;
        Stereo signal;
    };
    const Case cases[] = { { "silence", silence(24000) },
                           // 512 decimated samples of it hold 6.4e-5, below the 1e-4 the detector needs.
                           { "a quiet tone", sine(24000, 220.0, 0.0005) },
                           { "white noise", noise(24000, 0.5f) } };
    for (const Case& c : cases)
        EXPECT_EQ(detectedFrequency(c.signal, 48000.0), 0.0f) << c.name;
}

// Above 1000 Hz the period is shorter than the first lag: either nothing, or a lag that holds a whole number
// of the tone's cycles.
TEST(PitchDetector, AToneAboveTheRangeGivesNothingOrASubharmonic)
{
    const float found = detectedFrequency(sine(24000, 1200.0, 0.5), 48000.0);
    if (found != 0.0f)
    {
        const double cycles = 1200.0 / found;
        EXPECT_NEAR(cycles, std::round(cycles), 1200.0 / 8000.0) << "found " << found << " Hz";
        EXPECT_GE(std::round(cycles), 2.0);
    }
}

// The detector takes the newest second half of its ring: a new tone is found within one run of filling it.
TEST(PitchDetector, FollowsAChangeOfTone)
{
    Stereo signal = sine(48000, 110.0, 0.5);
    const Stereo higher = sine(48000, 330.0, 0.5);
    std::copy(higher.left.begin() + 24000, higher.left.end(), signal.left.begin() + 24000);
    std::copy(higher.right.begin() + 24000, higher.right.end(), signal.right.begin() + 24000);
    EXPECT_NEAR(detectedFrequency(signal, 48000.0), 8000.0 / 24.0, 0.1);
}
} // namespace
