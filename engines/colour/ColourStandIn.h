#pragma once

#include "catalog/Traits.h"
#include "engines/common/StereoDelay.h"
#include "engines/common/StereoPair.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The stand-in for the colour ids that no product class runs yet, and for unknown ids: the input passes through,
// delayed by the latency of the id's colour row where it has one, so that a host already aligns it as it will
// align the product to come. Only that delay allocates.
class ColourStandIn
{
public:
    ColourStandIn() = default;
    // Reads the id's row: its latency rule, and where its "output" and "mix" are.
    explicit ColourStandIn(std::int32_t catalogId);

    void prepare(double sampleRate);

    std::int32_t latencySamples() const noexcept { return late.frames(); }

    void update(const float*) noexcept {}

    // Replaces dry with the frame that came in the latency before, and plays that.
    StereoPair process(StereoPair& dry) noexcept
    {
        dry = late.process(dry);
        return dry;
    }

    // The slots the output stage reads.
    std::size_t output = 0;
    std::size_t mix = 1;

private:
    LatencyRule latencyRule;
    StereoDelay late;
};
} // namespace duzazederu
