#pragma once

#include "DampingCoefficient.h"
#include "ModulatedLines.h"
#include "PreDelay.h"
#include "ReverbLine.h"
#include "SpanBatches.h"
#include "TailLength.h"
#include "TankTuning.h"
#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The modulated comb bank: the pre-delayed input into eight damped feedback combs, each read at a slowly
// moving position, summed per side, smeared by two series all-passes per side and through the width stage.
// What the combs hear of a frame's input comes back a comb's length later at the earliest, so the frames of a
// span are worked out ahead in batches shorter than that: their reads, damping and everything they feed up to
// the wet pair. Each frame then only pre-delays its input and writes the combs.
class Estrova
{
public:
    static constexpr std::int32_t catalogId = 35;
    enum Slot : std::size_t
    {
        size,
        decay,
        modulation,
        width,
        damping,
        predelay,
        mix
    };
    static constexpr const char* parameterIds[] = {
        "size", "decay", "modulation", "width", "damping", "predelay", "mix"
    };
    static_assert(hasParameters(catalogId, parameterIds), "Estrova's slots follow its catalog row");

    static constexpr std::size_t combs = 8;
    using Combs = ModulatedLines<combs>;

    // The network after the pre-delay: the combs with their damping states, and the all-passes.
    struct Tank
    {
        Combs combLines;
        std::array<float, combs> dampingStates {};
        // The two series all-passes of the left sum, then of the right sum.
        std::array<ReverbLine, 4> diffusers;
        std::array<ReverbLine::Tap, 4> diffuserTaps;
    };

    // A batch of frames sharing the span's values: each frame's damped comb reads, which its comb writes
    // take, and its wet pair.
    static constexpr std::size_t framesPerBatch = 64;
    struct Batch
    {
        std::array<Combs::Frame, framesPerBatch> damped;
        std::array<StereoPair, framesPerBatch> wet;
        std::array<float, combs> gains;
    };
    // What a batch is worked out from.
    struct BatchValues;
    using BatchLoop = void (*)(Tank&, Batch&, const BatchValues&) noexcept;

    Estrova() noexcept;

    void prepare(double sampleRate);
    void startSpan(std::int32_t frames) noexcept { batches.start(frames); }

    // The frame's share once its batch is worked out: the pre-delay and the comb writes.
    StereoPair process(const float* p, StereoPair in) noexcept
    {
        if (batches.usedUp())
            openBatch(p);
        const std::size_t n = batches.next();
        const StereoPair preDelayed = preDelay.process(in, p[predelay]);
        Combs::Frame feed;
        for (std::size_t k = 0; k < combs; ++k)
            feed[k] =
                batch.gains[k] * batch.damped[n][k] + combFeed * (k % 2 == 0 ? preDelayed.left : preDelayed.right);
        tank.combLines.write(feed);
        return batch.wet[n];
    }

    // The baseline build of the batch's loops, which gives the same output as the wide one.
    void useBaselineBuild() noexcept;
    // Seconds until the sound falls 60 dB once the input stops, from the values alone.
    static double tailSeconds(const float* p) noexcept;

private:
    static constexpr float combFeed = 0.22f;

    double rate = 48000.0;
    PreDelay preDelay;
    DampingCoefficient dampingCoefficient;
    Tank tank;
    timeprimitives::Lfo lfo;
    TankTuning tuning;
    BatchLoop batchLoop;
    SpanBatches batches;
    Batch batch {};

    void openBatch(const float* p) noexcept;
};
} // namespace duzazederu
