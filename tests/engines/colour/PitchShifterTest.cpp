#include "PitchTestSupport.h"

#include "engines/colour/PitchShifter.h"
#include "engines/colour/StereoTape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
using namespace colourtest;

// A sine recorded frame by frame and played through a shifter held at one ratio.
std::vector<float> shifted(double frequency, float ratio, double sampleRate, std::size_t frames)
{
    const Stereo input = sine(frames, frequency, 0.5, sampleRate);
    duzazederu::StereoTape tape;
    tape.resize(static_cast<std::int32_t>(0.12 * sampleRate) + 4);
    duzazederu::PitchShifter shifter;
    shifter.prepare(sampleRate);
    std::vector<float> out(frames);
    for (std::size_t n = 0; n < frames; ++n)
    {
        tape.record({ input.left[n], input.right[n] });
        shifter.advance(ratio);
        out[n] = shifter.shift(tape).left;
    }
    return out;
}

TEST(PitchShifter, PlaysAToneAtItsRatio)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const double frequency : { 250.0, 330.0 })
            for (const double semitones : { -12.0, -5.0, -0.4, 3.0, 7.0, 13.0 })
            {
                SCOPED_TRACE(testing::Message() << frequency << " Hz, " << semitones << " semitones at " << rate);
                const auto ratio = static_cast<float>(std::pow(2.0, semitones / 12.0));
                const double expected = shiftedFrequency(frequency, ratio);
                const std::vector<float> out = shifted(frequency, ratio, rate, 4800 + measuredFrames);
                EXPECT_NEAR(measuredFrequency(out, 4800, measuredFrames, rate), expected, 0.002 * expected);
            }
}

// At unity the phase rests at 0: tap B alone plays, 0.5 x 40 ms + 10 ms late, where the dry frame is aligned.
TEST(PitchShifter, AtUnityPlaysTheHistory30msLate)
{
    const std::vector<float> out = shifted(330.0, 1.0f, 48000.0, 4000);
    const Stereo input = sine(4000, 330.0, 0.5, 48000.0);
    for (std::size_t n = 0; n < out.size(); ++n)
        ASSERT_NEAR(out[n], n >= 1440 ? input.left[n - 1440] : 0.0f, 1.0e-6f) << "frame " << n;
}
} // namespace
