#include "engines/common/DelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace
{
using duzazederu::DelayLine;

// A line of the given length that has been fed the ramp 0, 1, 2, ..., written - 1, so a read at
// delay d should give written - d wherever the ramp is still held.
DelayLine rampLine(std::int32_t length, std::int32_t written)
{
    DelayLine line;
    line.resize(length);
    for (std::int32_t t = 0; t < written; ++t)
        line.write(static_cast<float>(t));
    return line;
}

// Two empty lines of one length: one run the way under test, the other frame by frame.
std::pair<DelayLine, DelayLine> emptyPair(std::int32_t length)
{
    std::pair<DelayLine, DelayLine> lines;
    lines.first.resize(length);
    lines.second.resize(length);
    return lines;
}

TEST(DelayLine, WholeSampleDelaysReturnTheSampleWrittenThatLongAgo)
{
    const DelayLine line = rampLine(64, 200);
    EXPECT_EQ(line.read(1.0), 199.0f) << "a delay of one is the previous sample";
    for (std::int32_t d = 1; d <= 62; ++d)
        EXPECT_EQ(line.read(d), static_cast<float>(200 - d)) << "delay " << d;
}

TEST(DelayLine, FractionalDelaysInterpolateLinearlyIncludingAcrossTheWrap)
{
    // Length 16 after 40 writes: the write index is 8, so delays between 8 and 9 interpolate
    // between the last element and element 0.
    const DelayLine line = rampLine(16, 40);
    for (const double delay : { 1.25, 2.5, 7.75, 8.25, 8.5, 8.75, 9.5, 13.25 })
        EXPECT_FLOAT_EQ(line.read(delay), static_cast<float>(40.0 - delay)) << "delay " << delay;
}

TEST(DelayLine, DelaysAreClampedToTheUsableRange)
{
    const DelayLine line = rampLine(32, 100);
    const float shortest = line.read(1.0);
    const float longest = line.read(30.0);
    EXPECT_EQ(longest, 70.0f);
    for (const double tooShort :
         { 0.0, 0.5, -3.0, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
        EXPECT_EQ(line.read(tooShort), shortest) << "delay " << tooShort;
    for (const double tooLong : { 30.5, 31.0, 1.0e9, std::numeric_limits<double>::infinity() })
        EXPECT_EQ(line.read(tooLong), longest) << "delay " << tooLong;
}

TEST(DelayLine, PositionRoundingUpToTheLengthReadsTheFirstElement)
{
    // At 845056 samples a position 1e-12 below the length rounds to the length itself.
    DelayLine line;
    line.resize(845056);
    for (const float sample : { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f })
        line.write(sample);
    EXPECT_EQ(line.read(5.0 + 1.0e-12), 1.0f);
    EXPECT_EQ(line.read(5.0), 1.0f);
}

TEST(DelayLine, ResizeClearsRewindsKeepsAMinimumAndReusesStorage)
{
    DelayLine line = rampLine(4096, 5000);
    const float* storage = line.data();

    line.resize(1000);
    EXPECT_EQ(line.length(), 1000);
    EXPECT_EQ(line.data(), storage) << "a shorter line keeps its storage";
    for (std::int32_t d = 1; d <= 998; ++d)
        ASSERT_EQ(line.read(d), 0.0f) << "delay " << d;

    line.write(7.0f);
    EXPECT_EQ(line.read(1.0), 7.0f);

    line.resize(4096);
    EXPECT_EQ(line.data(), storage) << "growing back within the old capacity keeps the storage";
    EXPECT_EQ(line.read(1.0), 0.0f);

    line.resize(3);
    EXPECT_EQ(line.length(), DelayLine::minimumLength);
    line.write(2.0f);
    EXPECT_EQ(line.read(1.0), 2.0f);
}

// A run of frames read with readSpan and written through claim sounds exactly like the same frames read and
// written one at a time, wherever the run lies: across the wrap, where the read position crosses a power of
// two (65536 in a 105856-sample line) and with it the rounding of its fraction, where it rounds up to the
// length, at whole and fractional delays and at the clamp's ends.
TEST(DelayLine, RunsOfFramesReadAndWriteExactlyAsFramesOneAtATime)
{
    struct Case
    {
        std::int32_t length;
        std::int32_t writesBefore;
        double delay;
        std::int32_t frames;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { 105856, 30000, 14400.0, 64 },
        { 105856, 30000, 14400.37, 64 },
        { 105856, 105820, 20000.3, 30 },
        { 105856, 105856 + 10, 30.7, 29 },
        { 105856, 65536 + 14000 - 20, 14000.3, 64 },
        { 105856, 65536 + 14000 - 20, 14000.987049717927, 64 },
        { 105856, 105856 + 65536 - 20, 105800.9, 64 },
        { 105856, 50, 60.5, 59 },
        { 845056, 5, 5.0 + 1.0e-12, 4 },
        { 845056, 845056 + 30, 400000.000001, 64 },
        { 64, 300, 1.0, 1 },
        { 64, 300, 2.5, 1 },
        { 64, 300, 9.0, 8 },
        { 64, 300, 9.75, 8 },
        { 64, 300, 62.0, 10 },
        { 64, 300, 1.0e9, 10 },
        { 64, 300, nan, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length << ", after " << c.writesBefore << " writes, delay "
                                        << c.delay << ", " << c.frames << " frames");
        auto [byRun, byFrame] = emptyPair(c.length);
        std::uint32_t state = 1;
        const auto noise = [&state] {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
        };
        for (std::int32_t t = 0; t < c.writesBefore; ++t)
        {
            const float sample = noise();
            byRun.write(sample);
            byFrame.write(sample);
        }
        ASSERT_LE(c.frames, byRun.framesReadableAhead(c.delay));
        ASSERT_LE(c.frames, byRun.framesBeforeWrap());

        std::vector<float> reads(static_cast<std::size_t>(c.frames));
        byRun.readSpan(c.delay, c.frames, reads.data());
        float* slots = byRun.claim(c.frames);
        for (std::int32_t k = 0; k < c.frames; ++k)
        {
            const float sample = noise();
            ASSERT_EQ(reads[static_cast<std::size_t>(k)], byFrame.read(c.delay)) << "frame " << k;
            slots[k] = sample;
            byFrame.write(sample);
        }
        for (const double delay : { 1.0, 1.5, 17.25, static_cast<double>(c.length) - 2.0 })
            ASSERT_EQ(byRun.read(delay), byFrame.read(delay)) << "after the run, delay " << delay;
    }
}
// A run cut short, its unwritten slots given back, leaves the line as if only the frames written had been
// claimed: the next writes land after them and every read finds what frames written one at a time left,
// including where the claim ran up to the wrap and the give-back goes back across it.
TEST(DelayLine, SlotsGivenBackAreTakenAgainByTheNextWrites)
{
    struct Case
    {
        std::int32_t length;
        std::int32_t writesBefore;
        std::int32_t claimed;
        std::int32_t written;
    };
    const Case cases[] = {
        { 4096, 1000, 64, 16 },      { 4096, 1000, 64, 0 }, { 4096, 4096 - 40, 40, 25 },
        { 4096, 4096 - 40, 40, 39 }, { 64, 300, 10, 3 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length << ", after " << c.writesBefore << " writes, "
                                        << c.written << " of " << c.claimed << " claimed");
        auto [cut, byFrame] = emptyPair(c.length);
        float sample = 0.0f;
        for (std::int32_t t = 0; t < c.writesBefore; ++t, sample += 1.0f)
        {
            cut.write(sample);
            byFrame.write(sample);
        }
        float* slots = cut.claim(c.claimed);
        for (std::int32_t k = 0; k < c.written; ++k, sample += 1.0f)
        {
            slots[k] = sample;
            byFrame.write(sample);
        }
        cut.unclaim(c.claimed - c.written);
        ASSERT_EQ(cut.framesBeforeWrap(), byFrame.framesBeforeWrap());
        for (std::int32_t t = 0; t < 20; ++t, sample += 1.0f)
        {
            cut.write(sample);
            byFrame.write(sample);
        }
        for (std::int32_t delay = 1; delay <= c.length - 2; ++delay)
            ASSERT_EQ(cut.read(static_cast<double>(delay)), byFrame.read(static_cast<double>(delay)))
                << "delay " << delay;
    }
}
} // namespace
