#include "PitchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
using namespace colourtest;

// The voices sing the snapped notes of the detected note plus their intervals, relative to what the detector
// heard; spread 1 puts voice 1 alone on the left and voice 2 alone on the right.
TEST(Balquid, SingsTheSnappedIntervalsOfTheDetectedNote)
{
    struct Case
    {
        const char* what;
        double rate;
        double amplitude;
        double heardNote;
        double voice1Note;
        double voice2Note;
    };
    const Case cases[] = {
        // 440 Hz lasts 18 decimated samples at 48 kHz, heard 0.17 semitone sharp: A + 4 nears D, A + 7 is E.
        { "A heard at 48 kHz", 48000.0, 0.5, noteOfLag(48000.0, 18), 74.0, 76.0 },
        // 440 Hz lasts exactly 20 decimated samples at 44 kHz: A + 4 is C sharp, between C and D, and C wins.
        { "A heard exactly", 44000.0, 0.5, 69.0, 72.0, 76.0 },
        // Too quiet to be heard: the intervals are snapped from middle C, to E and G.
        { "A unheard", 48000.0, 0.0005, 60.0, 64.0, 67.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Values values(51);
        values.set("key", 0.0f).set("scale", 1.0f).set("spread", 1.0f).set("mix", 1.0f);
        const auto settled = static_cast<std::size_t>(c.rate * 0.2);
        const Stereo out =
            renderProduct(51, sine(settled + measuredFrames, 440.0, c.amplitude, c.rate), values, c.rate);
        const double voice1 = shiftedFrequency(440.0, noteFrequency(c.voice1Note) / noteFrequency(c.heardNote));
        const double voice2 = shiftedFrequency(440.0, noteFrequency(c.voice2Note) / noteFrequency(c.heardNote));
        EXPECT_NEAR(measuredFrequency(out.left, settled, measuredFrames, c.rate), voice1, 0.002 * voice1);
        EXPECT_NEAR(measuredFrequency(out.right, settled, measuredFrames, c.rate), voice2, 0.002 * voice2);
    }
}

// With spread 1 each side holds one voice only: moving the other voice leaves that side's samples as they were.
TEST(Balquid, SpreadOneKeepsEachVoiceOnItsOwnSide)
{
    const Stereo input = sine(20000, 300.0, 0.5, 48000.0);
    Values values(51);
    values.set("spread", 1.0f).set("mix", 1.0f);
    const Stereo both = renderProduct(51, input, values);
    const Stereo secondMoved = renderProduct(51, input, Values(values).set("interval2", -12.0f));
    const Stereo firstMoved = renderProduct(51, input, Values(values).set("interval1", 12.0f));
    EXPECT_EQ(secondMoved.left, both.left);
    EXPECT_NE(secondMoved.right, both.right);
    EXPECT_EQ(firstMoved.right, both.right);
    EXPECT_NE(firstMoved.left, both.left);
}
} // namespace
