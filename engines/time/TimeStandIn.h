#pragma once

#include "catalog/Catalog.h"
#include "engines/common/StereoDelay.h"
#include "engines/common/StereoPair.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Stands in for the family's catalog ids that no product class runs yet, and for unknown ids: it passes its
// input through, late by the latency its catalog row reports, if any. The frame blends that with a dry pair
// just as late, so that once the host has compensated the latency the output lands in place.
class TimeStandIn
{
public:
    TimeStandIn() = default;
    // Reads the row it stands in for: its latency rule and the slot of its "mix".
    explicit TimeStandIn(std::int32_t catalogId);

    // L frames of silence for the row's latency L at the rate.
    void prepare(double sampleRate);

    std::int32_t latencySamples() const noexcept { return late.frames(); }
    std::size_t mixSlot() const noexcept { return mix; }

    // The pair that came in L frames ago; without a latency, the pair itself.
    StereoPair process(StereoPair in) noexcept { return late.process(in); }

private:
    LatencyRule latencyRule;
    std::size_t mix = 0;
    StereoDelay late;
};
} // namespace duzazederu
