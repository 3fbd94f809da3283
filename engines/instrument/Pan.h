#pragma once

#include <cmath>

namespace duzazederu::instrument
{
struct PanGains
{
    float left;
    float right;
};

// Equal-power law for a position q in [-1, 1]: left sqrt((1 - q) / 2), right sqrt((1 + q) / 2).
inline PanGains equalPowerPan(float q) noexcept
{
    return { std::sqrt((1.0f - q) * 0.5f), std::sqrt((1.0f + q) * 0.5f) };
}

// The centre, sqrt(1/2) on each side as float.
constexpr PanGains centredPan { 0.70710677f, 0.70710677f };
} // namespace duzazederu::instrument
