#include "engines/common/DelayLine.h"
#include "engines/time/ModulatedLines.h"
#include "engines/time/ReverbLine.h"
#include "engines/time/TankLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using duzazederu::DelayLine;

// Noise in [-1, 1), the same sequence for every line.
std::vector<float> noise(std::size_t frames)
{
    std::vector<float> samples(frames);
    std::uint32_t state = 12345u;
    for (float& sample : samples)
    {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    return samples;
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The reverbs' delays: whole and fractional samples, the clamps at both ends, a NaN, on line lengths from the
// shortest a line takes to a tank line's at 48 kHz. Each line must read, every frame and to the last bit,
// what a DelayLine of its length reads at that delay: the products' sound rests on it.
struct Case
{
    std::int32_t length;
    double delay;
};
const Case cases[] = {
    { 2896, 16.8 },     // a spring dispersion all-pass, 0.35 ms at 48 kHz
    { 2896, 177.6 },    // the input diffusion's left all-pass
    { 2896, 225.6 },    // a plate input all-pass, 4.7 ms
    { 19456, 1104.0 },  // a whole number of samples
    { 19456, 4366.56 }, // the chamber's longest line
    { 19456, 2028.6 },  // 46 ms at 44.1 kHz
    { 19456, 0.3 },     // below one sample: one sample
    { 19456, 19454.0 }, // the longest delay the length allows
    { 19456, 25000.0 }, // beyond it: clamped
    { 19456, nan },     // a NaN: one sample
    { 8, 3.25 },        // the shortest line
    { 105856, 720.0 },  // a 15 ms pre-delay
    { 105856, 1234.567 },
};

TEST(ReverbLines, FixedTapsReadWhatADelayLineReads)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length << ", delay " << c.delay);
        DelayLine reference;
        reference.resize(c.length);
        duzazederu::ReverbLine line;
        line.resize(c.length);
        const duzazederu::ReverbLine::Tap tap = line.tap(c.delay);
        // Both lines of a two-line bank, with the same tap.
        duzazederu::TankLines<2> bank;
        bank.resize(c.length);
        duzazederu::TankLines<2>::Taps taps;
        bank.setTap(taps, 0, c.delay);
        bank.setTap(taps, 1, c.delay);

        const std::vector<float> input = noise(3 * static_cast<std::size_t>(c.length) + 100);
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            const float expected = reference.read(c.delay);
            const auto banked = bank.read(taps);
            ASSERT_EQ(line.read(tap), expected) << "frame " << n;
            ASSERT_EQ(banked[0], expected) << "frame " << n;
            ASSERT_EQ(banked[1], expected) << "frame " << n;
            reference.write(input[n]);
            line.write(input[n]);
            bank.write({ input[n], input[n] });
        }
    }
}

// Moving reads: the delay swings by +-3.7 samples about each case's delay, crossing whole samples, in
// opposite directions on the two lines of a bank, beside a DelayLine fed the same noise.
struct MovingReads
{
    explicit MovingReads(const Case& c) : delay(c.delay), input(noise(3 * static_cast<std::size_t>(c.length) + 100))
    {
        reference.resize(c.length);
        lines.resize(c.length);
    }

    std::array<double, 2> delaysAt(std::size_t n) const
    {
        const double swing = 3.7 * std::sin(0.001 * static_cast<double>(n));
        return { delay + swing, delay - swing };
    }

    void write(std::size_t n)
    {
        reference.write(input[n]);
        lines.write({ input[n], input[n] });
    }

    double delay;
    std::vector<float> input;
    DelayLine reference;
    duzazederu::ModulatedLines<2> lines;
};

TEST(ReverbLines, ModulatedReadsReadWhatADelayLineReads)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length << ", delay " << c.delay);
        MovingReads m(c);
        for (std::size_t n = 0; n < m.input.size(); ++n)
        {
            const std::array<double, 2> delays = m.delaysAt(n);
            const auto read = m.lines.read(delays);
            ASSERT_EQ(read[0], m.reference.read(delays[0])) << "frame " << n;
            ASSERT_EQ(read[1], m.reference.read(delays[1])) << "frame " << n;
            m.write(n);
        }
    }
}

// The same moving reads taken ahead: where a run of up to 50 frames stands is worked out before any of its
// writes, as many frames as the run's shortest delay allows, and each read must be the one a DelayLine gives
// frame by frame, the write index wrapping inside runs included.
TEST(ReverbLines, ModulatedReadsTakenAheadReadWhatADelayLineReadsFrameByFrame)
{
    constexpr std::size_t most = 50;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length << ", delay " << c.delay);
        MovingReads m(c);
        for (std::size_t begin = 0; begin < m.input.size();)
        {
            const double shortest = std::isnan(c.delay) ? c.delay : c.delay - 3.7;
            const std::size_t frames = std::min(
                { most, m.input.size() - begin, static_cast<std::size_t>(m.lines.framesReadableAhead(shortest)) });
            std::array<std::array<double, most>, 2> delays {};
            for (std::size_t n = 0; n < frames; ++n)
            {
                const std::array<double, 2> pair = m.delaysAt(begin + n);
                delays[0][n] = pair[0];
                delays[1][n] = pair[1];
            }
            std::array<std::array<float, most>, 2> reads {};
            for (std::size_t k = 0; k < 2; ++k)
            {
                std::array<std::int32_t, most> first {};
                std::array<float, most> fractions {};
                m.lines.locate(delays[k].data(), frames, first.data(), fractions.data());
                for (std::size_t n = 0; n < frames; ++n)
                    reads[k][n] = m.lines.readAt(k, { first[n], fractions[n] });
            }
            for (std::size_t n = 0; n < frames; ++n)
            {
                ASSERT_EQ(reads[0][n], m.reference.read(delays[0][n])) << "frame " << begin + n;
                ASSERT_EQ(reads[1][n], m.reference.read(delays[1][n])) << "frame " << begin + n;
                m.write(begin + n);
            }
            begin += frames;
        }
    }
}
} // namespace
