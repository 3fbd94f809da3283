#pragma once

#include "SpanBatches.h"
#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The six-voice ensemble: up to six reads of the input, each swept by the LFO a sixth of a cycle after the
// one before, alternately from the left and right line, panned round the circle and averaged, then the
// width stage.
class Lutheva
{
public:
    static constexpr std::int32_t catalogId = 41;
    enum Slot : std::size_t
    {
        rate,
        depth,
        voices,
        width,
        delay,
        mix
    };
    static constexpr const char* parameterIds[] = { "rate", "depth", "voices", "width", "delay", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Lutheva's slots follow its catalog row");

    static constexpr std::size_t maximumVoices = 6;

    Lutheva();
    void prepare(double sampleRate);
    // The next `frames` calls of process come with the same values.
    void startSpan(std::int32_t frames) noexcept { batches.start(frames); }
    StereoPair process(const float* p, StereoPair in) noexcept;

private:
    // Frames whose voice delays are worked out together.
    static constexpr std::size_t framesPerBatch = 16;

    void workOutVoices(const float* p) noexcept;

    double sampleRate = 48000.0;
    timeprimitives::RateLfo lfo;
    SpanBatches batches;
    std::size_t voiceCount = 0;
    // Per voice, (1 -+ pan) / V: its share of the left and the right sum.
    std::array<float, maximumVoices> leftShares {};
    std::array<float, maximumVoices> rightShares {};
    // Per frame of the batch and voice, the delay in samples.
    std::array<std::array<double, maximumVoices>, framesPerBatch> voiceDelays {};
    // Voice n's LFO lead of n / 6 cycle; its sine is also the voice's pan at full width.
    std::array<timeprimitives::LfoLead, maximumVoices> voiceLeads;
    std::array<DelayLine, 2> lines;
};
} // namespace duzazederu
