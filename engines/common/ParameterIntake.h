#pragma once

#include "catalog/Descriptor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace duzazederu
{
// A product's parameter values for one frame, in descriptor order, from the host's array: each value
// clamped to its range, the default where a value is not finite or the array is missing. Settled controls
// arrive unchanged frame after frame, so an array equal bit for bit to the last one gives the last values
// back for the cost of one comparison. Entries past the parameter count read 0.
class ParameterIntake
{
public:
    ParameterIntake() = default;

    explicit ParameterIntake(const ProductDescriptor& descriptor) noexcept
        : parameterCount(std::clamp(descriptor.parameterCount, 0, maxParameters))
    {
        for (std::int32_t i = 0; i < parameterCount; ++i)
        {
            const auto slot = static_cast<std::size_t>(i);
            const ParameterDescriptor& parameter = descriptor.parameters[i];
            minimums[slot] = parameter.minimum;
            maximums[slot] = parameter.maximum;
            defaults[slot] = std::clamp(parameter.defaultValue, parameter.minimum, parameter.maximum);
        }
    }

    // values is absent or holds at least count() floats.
    const float* take(const float* values) noexcept
    {
        if (values == nullptr)
        {
            lastChanged = holdingValues;
            holdingValues = false;
            return defaults.data();
        }
        const std::size_t bytes = static_cast<std::size_t>(parameterCount) * sizeof(float);
        if (holdingValues && std::memcmp(values, received.data(), bytes) == 0)
        {
            lastChanged = false;
            return working.data();
        }
        std::memcpy(received.data(), values, bytes);
        holdingValues = true;
        lastChanged = true;
        clampInto(values, working.data());
        return working.data();
    }

    // The values taken as take() would, into out (maxParameters floats), leaving this intake as it is: for
    // reading settings outside the audio thread.
    void peek(const float* values, float* out) const noexcept
    {
        if (values == nullptr)
            std::copy(defaults.begin(), defaults.end(), out);
        else
            clampInto(values, out);
    }

    // Whether the last take() may have given other values than the take() before it: its array differed
    // bit for bit from the last one, or an array followed none, or none an array.
    bool changed() const noexcept { return lastChanged; }

    std::int32_t count() const noexcept { return parameterCount; }

private:
    // Without branches, so that the compiler can take several slots at once.
    void clampInto(const float* values, float* out) const noexcept
    {
        for (std::int32_t i = 0; i < parameterCount; ++i)
        {
            const auto slot = static_cast<std::size_t>(i);
            const float value = values[i];
            const float clamped = std::min(std::max(value, minimums[slot]), maximums[slot]);
            const bool finite = std::fabs(value) <= std::numeric_limits<float>::max();
            out[slot] = finite ? clamped : defaults[slot];
        }
    }

    std::int32_t parameterCount = 0;
    std::array<float, maxParameters> minimums {};
    std::array<float, maxParameters> maximums {};
    std::array<float, maxParameters> defaults {};
    // The array as last received, and the values taken from it.
    std::array<float, maxParameters> received {};
    std::array<float, maxParameters> working {};
    bool holdingValues = false;
    bool lastChanged = false;
};
} // namespace duzazederu
