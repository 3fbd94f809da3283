#pragma once

#include "catalog/Catalog.h"
#include "engines/common/StereoPair.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Stands in for the family's catalog ids that no product class runs yet, and for unknown ids: it passes its
// input through and reports the latency its catalog row states.
class TimeStandIn
{
public:
    // The row it stands in for: its latency rule and the slot of its "mix".
    void standFor(std::int32_t catalogId);

    void prepare(double sampleRate);

    std::int32_t latencySamples() const noexcept { return latency; }
    std::size_t mixSlot() const noexcept { return mix; }

    StereoPair process(StereoPair in) noexcept { return in; }

private:
    LatencyRule latencyRule;
    std::size_t mix = 0;
    std::int32_t latency = 0;
};
} // namespace duzazederu
