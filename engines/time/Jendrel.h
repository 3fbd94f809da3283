#pragma once

#include "CarriedBatches.h"
#include "DampingCoefficient.h"
#include "TailLength.h"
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
// The four-tap echo: one mono line read by four taps, each with its own time, gain and equal-power pan, the
// gains divided by N = 1 + the sum of their magnitudes, and the damped mean of the taps fed back.
class Jendrel
{
public:
    static constexpr std::int32_t catalogId = 39;
    enum Slot : std::size_t
    {
        time1,
        gain1,
        pan1,
        time2,
        gain2,
        pan2,
        time3,
        gain3,
        pan3,
        time4,
        gain4,
        pan4,
        feedback,
        damping,
        mix
    };
    static constexpr const char* parameterIds[] = { "time1", "gain1", "pan1",     "time2",   "gain2",
                                                    "pan2",  "time3", "gain3",    "pan3",    "time4",
                                                    "gain4", "pan4",  "feedback", "damping", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Jendrel's slots follow its catalog row");

    void prepare(double sampleRate);
    void startSpan(std::int32_t frames) noexcept { batches.start(frames); }

    // The frame's share once the batch is worked out: the damping's recursion and the writes.
    StereoPair process(const float* p, StereoPair in) noexcept
    {
        if (batches.usedUp())
            openBatch(p);
        const std::size_t k = batches.next();
        onePole(dampingState, batch.mean[k], batch.damping, flushThreshold1e25);
        batch.writes[k] = batch.feedback * dampingState + (in.left + in.right) * 0.5f;
        return { batch.wet[0][k], batch.wet[1][k] };
    }

    // Seconds until the sound falls 60 dB once the input stops, from the values alone.
    static double tailSeconds(const float* p) noexcept;

private:
    static constexpr std::size_t taps = 4;
    static constexpr std::array<Slot, taps> timeSlots { time1, time2, time3, time4 };
    static constexpr std::array<Slot, taps> gainSlots { gain1, gain2, gain3, gain4 };
    static constexpr std::array<Slot, taps> panSlots { pan1, pan2, pan3, pan4 };

    // Each tap's gain and pan, in tap order, and the output gains per tap and side.
    using TapControls = std::array<float, 2 * taps>;
    struct TapGains
    {
        std::array<float, taps> left;
        std::array<float, taps> right;
    };
    static TapGains tapGains(const TapControls& controls) noexcept;

    double rate = 48000.0;
    DelayLine line;
    float dampingState = 0.0f;
    DampingCoefficient dampingCoefficient;
    // Worked out again only when a tap's gain or pan moves.
    LastValueCache<TapControls, TapGains> tapGainCache;

    // A batch of frames sharing the values: the echo heard, its mono mean and the line's write slots.
    static constexpr std::size_t framesPerBatch = 64;
    struct Batch
    {
        std::array<std::array<float, framesPerBatch>, 2> wet;
        std::array<float, framesPerBatch> mean;
        float* writes;
        float damping;
        float feedback;
    };
    CarriedBatches batches;
    Batch batch {};

    void openBatch(const float* p) noexcept;
};
} // namespace duzazederu
