#pragma once

#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/StereoDelay.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The through-zero flanger: the whole product runs 12 ms late (the latency it reports), so that the swept
// copy can pass ahead of the dry signal as well as behind it. Each side's flange line is read at the
// latency plus offset + depth sin(2 pi phase) ms (11 ms more with through-zero off) and fed back; the
// right side's sweep leads by 0.03 cycle. The frame mixes the swept copy with the input as late as the latency.
class Morvast
{
public:
    static constexpr std::int32_t catalogId = 42;
    enum Slot : std::size_t
    {
        delay,
        depth,
        feedback,
        throughzero,
        rate,
        polarity,
        mix
    };
    static constexpr const char* parameterIds[] = { "delay", "depth",    "feedback", "throughzero",
                                                    "rate",  "polarity", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Morvast's slots follow its catalog row");

    void prepare(double sampleRate);
    // Replaces dry with the input as late as the latency.
    StereoPair process(const float* p, StereoPair& dry) noexcept;

    std::int32_t latencySamples() const noexcept { return aligned.frames(); }

private:
    double sampleRate = 48000.0;
    timeprimitives::RateLfo lfo;
    StereoDelay aligned;
    std::array<DelayLine, 2> flangeLines;
};
} // namespace duzazederu
