#pragma once

#include "SpanBatches.h"
#include "TailLength.h"
#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/OnePole.h"
#include "engines/common/SoftClip.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The saturating tape echo: the crossed echo's skeleton without crossfeed, a 0.37 Hz wow on both read heads
// (the right a little later in the cycle) and a tape-like soft clip on every write that hardens with age.
class Fandriel
{
public:
    static constexpr std::int32_t catalogId = 36;
    enum Slot : std::size_t
    {
        time,
        feedback,
        age,
        tone,
        wow,
        width,
        mix
    };
    static constexpr const char* parameterIds[] = { "time", "feedback", "age", "tone", "wow", "width", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Fandriel's slots follow its catalog row");

    void prepare(double sampleRate);
    void startSpan(std::int32_t frames) noexcept { batches.start(frames); }

    // The frame's share once the batch is worked out: the damping's recursion and the writes.
    StereoPair process(const float* p, StereoPair in) noexcept
    {
        if (batches.usedUp())
            openBatch(p);
        const std::size_t k = batches.next();
        onePole(dampingStates[0], batch.reads[0][k], batch.damping, flushThreshold1e25);
        onePole(dampingStates[1], batch.reads[1][k], batch.damping, flushThreshold1e25);
        batch.writes[0][k] = (in.left + batch.feedback * dampingStates[0]) * batch.drive.drive;
        batch.writes[1][k] = (in.right + batch.feedback * dampingStates[1]) * batch.drive.drive;
        if (batches.usedUp())
            clipWrites();
        return { batch.wet[0][k], batch.wet[1][k] };
    }

    // Seconds until the sound falls 60 dB once the input stops, from the values alone.
    static double tailSeconds(const float* p) noexcept;

private:
    // Per time, age, tone and wow: the delay and the wow depth in samples, the damping coefficient and the
    // writes' drive.
    struct Transport
    {
        double delaySamples;
        double wowDepthSamples;
        float damping;
        SoftClipDrive drive;
    };
    using TransportControls = std::array<float, 4>;
    Transport transportFor(const TransportControls& controls) const noexcept;

    double rate = 48000.0;
    std::array<DelayLine, 2> lines;
    std::array<float, 2> dampingStates {};
    timeprimitives::Lfo wowLfo;
    LastValueCache<TransportControls, Transport> transport;

    // Where the reads stand follows the frames' parity since the prepare (see openBatch).
    static constexpr std::int32_t framesPerPair = 2;
    std::int32_t frameParity = 0;

    // A batch of frames sharing the span's values: both lines' reads and the echo heard, and the write slots,
    // which take the driven writes unclipped until the batch's last frame.
    static constexpr std::size_t framesPerBatch = 64;
    struct Batch
    {
        std::array<std::array<float, framesPerBatch>, 2> reads;
        std::array<std::array<float, framesPerBatch>, 2> wet;
        std::array<float*, 2> writes;
        std::int32_t frames;
        float damping;
        SoftClipDrive drive;
        float feedback;
    };
    SpanBatches batches;
    Batch batch {};

    void openBatch(const float* p) noexcept;
    void clipWrites() noexcept;
};
} // namespace duzazederu
