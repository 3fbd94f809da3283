#pragma once

#include "SpanBatches.h"
#include "TailLength.h"
#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/OnePole.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The clocked bucket-brigade echo: a 1024-stage device clocked at F = min(sr, max(1000, 1024000 / time ms)) Hz.
// Its output is a blend of the plain read and the pair held at the last clock tick, low-passed below the
// clock, and each write carries a little clock noise before a tanh.
class Glosvar
{
public:
    static constexpr std::int32_t catalogId = 37;
    enum Slot : std::size_t
    {
        time,
        feedback,
        colour,
        tone,
        noise,
        width,
        mix
    };
    static constexpr const char* parameterIds[] = { "time", "feedback", "colour", "tone", "noise", "width", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Glosvar's slots follow its catalog row");

    void prepare(double sampleRate);
    void startSpan(std::int32_t frames) noexcept { batches.start(frames); }

    // The frame's share once the batch is worked out: the damping's recursion and the writes.
    StereoPair process(const float* p, StereoPair in) noexcept
    {
        if (batches.usedUp())
            openBatch(p);
        const std::size_t k = batches.next();
        onePole(dampingStates[0], batch.filtered[0][k], batch.damping, flushThreshold1e25);
        batch.writes[0][k] = in.left + batch.feedback * dampingStates[0] + batch.noise[0][k];
        onePole(dampingStates[1], batch.filtered[1][k], batch.damping, flushThreshold1e25);
        batch.writes[1][k] = in.right + batch.feedback * dampingStates[1] + batch.noise[1][k];
        if (batches.usedUp())
            clipWrites();
        return timeprimitives::widen(dampingStates[0], dampingStates[1], batch.width);
    }

    // Seconds until the sound falls 60 dB once the input stops, from the values alone.
    static double tailSeconds(const float* p) noexcept;

    // The left (0) or right (1) line.
    const DelayLine& line(std::size_t side) const noexcept { return lines[side]; }

private:
    double rate = 48000.0;
    std::array<DelayLine, 2> lines;
    std::array<float, 2> dampingStates {};
    std::uint32_t noiseState = 1;

    // The damping coefficient per corner (the corner is worked out in double from the clock rate), the clock
    // phase and the pair of reads held at the last clock tick.
    LastValueCache<double, float> clockedDamping;
    double clockPhase = 0.0;
    StereoPair held { 0.0f, 0.0f };

    // A batch of frames sharing the span's values: each line's damping input and clock noise, and its write
    // slots, which take the writes unclipped until the batch's last frame.
    static constexpr std::size_t framesPerBatch = 64;
    struct Batch
    {
        std::array<std::array<float, framesPerBatch>, 2> filtered;
        std::array<std::array<float, framesPerBatch>, 2> noise;
        std::array<float*, 2> writes;
        std::int32_t frames;
        float damping;
        float feedback;
        float width;
    };
    SpanBatches batches;
    Batch batch {};

    void openBatch(const float* p) noexcept;
    void clipWrites() noexcept;
};
} // namespace duzazederu
