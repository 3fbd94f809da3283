#pragma once

#include "DampingCoefficient.h"
#include "LineLengths.h"
#include "TailLength.h"
#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"
#include "engines/common/StereoPair.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The free-time crossed stereo echo: each side's line repeats its input after its own time; the recirculation
// passes through the damping filter and is blended across the lines by the crossfeed, while the echo heard
// is the raw pair of reads through the width stage.
class Veskaro
{
public:
    static constexpr std::int32_t catalogId = 38;
    enum Slot : std::size_t
    {
        timeL,
        timeR,
        feedback,
        crossfeed,
        damping,
        width,
        mix
    };
    static constexpr const char* parameterIds[] = {
        "timeL", "timeR", "feedback", "crossfeed", "damping", "width", "mix"
    };
    static_assert(hasParameters(catalogId, parameterIds), "Veskaro's slots follow its catalog row");

    void prepare(double sampleRate)
    {
        rate = sampleRate;
        resizeLines(lines, mainLineLength, rate);
        dampingStates.fill(0.0f);
        dampingCoefficient.prepare(rate);
    }

    // Each trip through either line, crossfed or not, loses at least the feedback factor: the damping never
    // gains and keep + crossfeed = 1.
    static double tailSeconds(const float* p) noexcept
    {
        const double longest = 0.001 * std::max(p[timeL], p[timeR]);
        return tail::ofRecirculation(longest, longest, p[feedback]);
    }

    // Short enough to run inside the frame's loop.
    StereoPair process(const float* p, StereoPair in) noexcept
    {
        using timeprimitives::millisecondsToSamples;
        const float a = dampingCoefficient.forCorner(p[damping]);
        const float readL = lines[0].read(millisecondsToSamples(p[timeL], rate));
        const float readR = lines[1].read(millisecondsToSamples(p[timeR], rate));

        const float keep = 1.0f - p[crossfeed];
        onePole(dampingStates[0], keep * readL + p[crossfeed] * readR, a, flushThreshold1e25);
        lines[0].write(in.left + p[feedback] * dampingStates[0]);
        onePole(dampingStates[1], keep * readR + p[crossfeed] * readL, a, flushThreshold1e25);
        lines[1].write(in.right + p[feedback] * dampingStates[1]);

        return timeprimitives::widen(readL, readR, p[width]);
    }

    // The left (0) or right (1) line.
    const DelayLine& line(std::size_t side) const noexcept { return lines[side]; }

private:
    double rate = 48000.0;
    std::array<DelayLine, 2> lines;
    std::array<float, 2> dampingStates {};
    DampingCoefficient dampingCoefficient;
};
} // namespace duzazederu
