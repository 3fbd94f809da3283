#pragma once

#include <cmath>

namespace halvo
{
// The time constant of parameter smoothing and of the bypass crossfade.
constexpr double smoothingTimeSeconds = 0.015;

// One-pole coefficient c = 1 - exp(-1 / (0.015 sr)), in double, stored as float.
inline float smoothingCoefficient(double sampleRate) noexcept
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (smoothingTimeSeconds * sampleRate)));
}

// One step of the one-pole y += (target - y) c. Near the target the float step rounds to nothing and y would
// stall a few hundred steps of its last digit short of it (an echo a sample early, a mix that never reaches
// 1); from there it takes the target itself.
inline float smoothTowards(float y, float target, float coefficient) noexcept
{
    const float next = y + (target - y) * coefficient;
    return next == y ? target : next;
}
} // namespace halvo
