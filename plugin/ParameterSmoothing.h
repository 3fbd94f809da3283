#pragma once

#include "Smoothing.h"
#include "catalog/Descriptor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace halvo
{
// The values handed to the engine: each parameter's raw value, read as its target in a block after it changed,
// and followed by a one-pole step per frame. Values that have arrived stay put, so a block that starts settled
// needs no smoothing at all. Changes are counted by whoever stores the raw values (after storing them), so that
// a block with nothing new reads one counter instead of every value.
class ParameterSmoothing
{
public:
    using Values = std::array<float, duzazederu::maxParameters>;
    using RawValues = std::array<std::atomic<float>*, duzazederu::maxParameters>;

    // Values jump to the parameters' current values: no ramp follows a preparation. changeCount is the count
    // read before the values.
    void prepare(const RawValues& raw, int count, double sampleRate, std::uint32_t changeCount) noexcept
    {
        parameterCount = count;
        for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j)
            smoothed[j] = raw[j]->load();
        targets = smoothed;
        arrived = true;
        changesTaken = changeCount;
        step = smoothingCoefficient(sampleRate);
    }

    // Once per block, with the change count read before the values: the targets, and whether the values
    // already sit on them.
    void takeTargets(const RawValues& raw, std::uint32_t changeCount) noexcept
    {
        if (changeCount != changesTaken)
        {
            changesTaken = changeCount;
            for (std::size_t j = 0; j < static_cast<std::size_t>(parameterCount); ++j)
                targets[j] = raw[j]->load(std::memory_order_relaxed);
        }
        else if (arrived)
            return;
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
    std::uint32_t changesTaken = 0;
};
} // namespace halvo
