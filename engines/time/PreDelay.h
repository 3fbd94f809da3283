#pragma once

#include "LineLengths.h"
#include "ReverbLine.h"
#include "TimePrimitives.h"
#include "engines/common/LastValueCache.h"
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
        taps.forget();
    }

    StereoPair process(StereoPair in, float predelayMs) noexcept
    {
        StereoPair delayed = in;
        if (predelayMs >= shortestPredelay)
        {
            const ReverbLine::Tap tap = taps.get(predelayMs, [this](float milliseconds) {
                return lines[0].tap(std::max(1.0, timeprimitives::millisecondsToSamples(milliseconds, rate)));
            });
            delayed = { lines[0].read(tap), lines[1].read(tap) };
        }
        lines[0].write(in.left);
        lines[1].write(in.right);
        return delayed;
    }

    // The left (0) or right (1) line, this frame's input already in it.
    const ReverbLine& line(std::size_t side) const noexcept { return lines[side]; }

private:
    static constexpr float shortestPredelay = 0.001f;

    double rate = 48000.0;
    std::array<ReverbLine, 2> lines;
    // Per pre-delay, its tap on both lines.
    LastValueCache<float, ReverbLine::Tap> taps;
};
} // namespace duzazederu
