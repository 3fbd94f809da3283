#pragma once

#include "Smoothing.h"
#include "catalog/Descriptor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>

namespace halvo
{
// The values handed to the engine: each parameter's raw value, read once per block as its target, and
// followed by a one-pole step per frame. Values that have arrived stay put, so a block that starts settled
// needs no smoothing at all.
class ParameterSmoothing
{
public:
    using Values = std::array<float, duzazederu::maxParameters>;
    using RawValues = std::array<std::atomic<float>*, duzazederu::maxParameters>;

    // Values jump to the parameters' current values: no ramp follows a preparation.
    void prepare(const RawValues& raw, int count, double sampleRate) noexcept
    {
        parameterCount = count;
        for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j)
            smoothed[j] = raw[j]->load();
        step = smoothingCoefficient(sampleRate);
    }

    // Once per block: the targets, and whether the values already sit on them.
    void takeTargets(const RawValues& raw) noexcept
    {
        for (std::size_t j = 0; j < static_cast<std::size_t>(parameterCount); ++j)
            targets[j] = raw[j]->load(std::memory_order_relaxed);
        arrived = std::equal(targets.begin(), targets.begin() + parameterCount, smoothed.begin());
    }

    bool settled() const noexcept { return arrived; }

    // One frame's step of every value. Whole groups of eight slots, so that it vectorises; the unused slots
    // hold 0 on both sides.
    void advance() noexcept
    {
        const auto slots = static_cast<std::size_t>((parameterCount + 7) & ~7);
        for (std::size_t j = 0; j < slots; ++j)
            smoothed[j] = smoothTowards(smoothed[j], targets[j], step);
    }

    const float* values() const noexcept { return smoothed.data(); }
    float coefficient() const noexcept { return step; }

private:
    int parameterCount = 0;
    Values targets {};
    Values smoothed {};
    float step = 0.001f;
    bool arrived = false;
};
} // namespace halvo
