#pragma once

#include "LineLengths.h"
#include "TimePrimitives.h"
#include "engines/common/DelayLine.h"
#include "engines/common/StereoPair.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace duzazederu
{
// A reverb's pre-delay: every frame the input pair goes into a pair of main lines, and what leaves is the
// pair read P ms back (at least one sample) before that write. Pre-delays under 0.001 ms pass the input
// straight through.
class PreDelay
{
public:
    void prepare(double sampleRate)
    {
        rate = sampleRate;
        resizeLines(lines, mainLineLength, rate);
    }

    StereoPair process(StereoPair in, float predelayMs) noexcept
    {
        StereoPair delayed = in;
        if (predelayMs >= shortestPredelay)
        {
            const double delay = std::max(1.0, timeprimitives::millisecondsToSamples(predelayMs, rate));
            delayed = { lines[0].read(delay), lines[1].read(delay) };
        }
        lines[0].write(in.left);
        lines[1].write(in.right);
        return delayed;
    }

    // The left (0) or right (1) line, this frame's input already in it.
    const DelayLine& line(std::size_t side) const noexcept { return lines[side]; }

private:
    static constexpr float shortestPredelay = 0.001f;

    double rate = 48000.0;
    std::array<DelayLine, 2> lines;
};
} // namespace duzazederu
