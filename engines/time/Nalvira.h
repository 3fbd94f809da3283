#pragma once

#include "SpanBatches.h"
#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The variable-stage phaser: per side, two to twelve first-order all-passes in series whose shared corner
// sweeps three octaves each way of the centre at full depth, the right side's sweep a stereo phase ahead,
// with the last stage's output fed back into the first. The notches appear where the frame mixes the
// phase-turned wet signal with the dry one.
class Nalvira
{
public:
    static constexpr std::int32_t catalogId = 43;
    enum Slot : std::size_t
    {
        stages,
        rate,
        depth,
        feedback,
        centre,
        spread,
        mix
    };
    static constexpr const char* parameterIds[] = { "stages", "rate", "depth", "feedback", "centre", "spread", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Nalvira's slots follow its catalog row");

    static constexpr std::size_t maximumStages = 12;

    void prepare(double sampleRate);
    // The next `frames` calls of process come with the same values.
    void startSpan(std::int32_t frames) noexcept { batches.start(frames); }
    StereoPair process(const float* p, StereoPair in) noexcept;

private:
    // Frames whose coefficients are worked out together, side by side.
    static constexpr std::size_t framesPerBatch = 16;

    void workOutCoefficients(const float* p) noexcept;

    double sampleRate = 48000.0;
    timeprimitives::RateLfo lfo;
    // The right side's lead over the left, in degrees, as a turn of the LFO.
    LastValueCache<float, timeprimitives::LfoLead> rightLeads;
    SpanBatches batches;
    // The all-pass coefficients of the batch's frames, left and right in turn.
    std::array<float, 2 * framesPerBatch> coefficients {};
    // Per side, the all-passes' memories and the last stage's output of the previous frame.
    std::array<std::array<float, maximumStages>, 2> memories {};
    std::array<float, 2> fedBack {};
};
} // namespace duzazederu
