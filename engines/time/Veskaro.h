#pragma once

#include "CarriedBatches.h"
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
#include <iterator>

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
        batches.clear();
    }

    // Each trip through either line, crossfed or not, loses at least the feedback factor: the damping never
    // gains and keep + crossfeed = 1.
    static double tailSeconds(const float* p) noexcept
    {
        const double longest = 0.001 * std::max(p[timeL], p[timeR]);
        return tail::ofRecirculation(longest, longest, p[feedback]);
    }

    void startSpan(std::int32_t frames) noexcept { batches.start(frames); }

    // Short enough to run inside the frame's loop: the reads and what is made of them come from the batch,
    // what is left per frame is the damping's recursion and the writes.
    StereoPair process(const float* p, StereoPair in) noexcept
    {
        if (batches.usedUp())
            openBatch(p);
        const std::size_t k = batches.next();
        onePole(dampingStates[0], batch.crossed[0][k], batch.damping, flushThreshold1e25);
        batch.writes[0][k] = in.left + batch.feedback * dampingStates[0];
        onePole(dampingStates[1], batch.crossed[1][k], batch.damping, flushThreshold1e25);
        batch.writes[1][k] = in.right + batch.feedback * dampingStates[1];
        return { batch.wet[0][k], batch.wet[1][k] };
    }

    // The left (0) or right (1) line.
    const DelayLine& line(std::size_t side) const noexcept { return lines[side]; }

private:
    double rate = 48000.0;
    std::array<DelayLine, 2> lines;
    std::array<float, 2> dampingStates {};
    DampingCoefficient dampingCoefficient;

    // A batch of frames sharing the values: the reads of both lines, taken before any of the batch's
    // writes, crossfed into each line's damping input and widened into the echo heard, and the lines' write
    // slots.
    static constexpr std::size_t framesPerBatch = 64;
    struct Batch
    {
        std::array<std::array<float, framesPerBatch>, 2> crossed;
        std::array<std::array<float, framesPerBatch>, 2> wet;
        std::array<float*, 2> writes;
        float damping;
        float feedback;
    };
    CarriedBatches batches;
    Batch batch {};

    void openBatch(const float* p) noexcept
    {
        using timeprimitives::millisecondsToSamples;
        if (batches.carryOn(p, std::size(parameterIds), rate))
            return;
        for (DelayLine& line : lines)
            line.unclaim(batches.unreached());
        const double delayL = millisecondsToSamples(p[timeL], rate);
        const double delayR = millisecondsToSamples(p[timeR], rate);
        const auto n = static_cast<std::int32_t>(batches.open(static_cast<std::size_t>(
            std::min({ static_cast<std::int32_t>(framesPerBatch), lines[0].framesBeforeWrap(),
                       lines[0].framesReadableAhead(delayL), lines[1].framesReadableAhead(delayR) }))));

        std::array<float, framesPerBatch>& readL = batch.wet[0];
        std::array<float, framesPerBatch>& readR = batch.wet[1];
        lines[0].readSpan(delayL, n, readL.data());
        lines[1].readSpan(delayR, n, readR.data());
        const float crossfed = p[crossfeed];
        const float keep = 1.0f - crossfed;
        const float w = p[width];
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k)
        {
            batch.crossed[0][k] = keep * readL[k] + crossfed * readR[k];
            batch.crossed[1][k] = keep * readR[k] + crossfed * readL[k];
            const StereoPair wide = timeprimitives::widen(readL[k], readR[k], w);
            readL[k] = wide.left;
            readR[k] = wide.right;
        }
        batch.writes = { lines[0].claim(n), lines[1].claim(n) };
        batch.damping = dampingCoefficient.forCorner(p[damping]);
        batch.feedback = p[feedback];
    }
};
} // namespace duzazederu
