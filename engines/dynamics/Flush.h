#pragma once

// Recirculating and follower states below 1e-25 in magnitude become exactly 0, so decaying tails end in true
// silence and never reach subnormal numbers.
namespace duzazederu::dynamics
{
// 1e-25f is the float nearest to 1e-25 and lies above it, so comparing in float matches the exact threshold.
constexpr float flushThreshold = 1e-25f;
static_assert(static_cast<double>(flushThreshold) >= 1e-25, "float threshold must not undercut 1e-25");

inline float flushed(float state) noexcept
{
    return state > -flushThreshold && state < flushThreshold ? 0.0f : state;
}

inline double flushed(double state) noexcept
{
    return state > -1e-25 && state < 1e-25 ? 0.0 : state;
}
} // namespace duzazederu::dynamics
