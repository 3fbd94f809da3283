#pragma once

#include "FastMath.h"

#include <limits>

// Flush to zero: x becomes exactly 0 where |x| < t and passes unchanged otherwise (a NaN included), so a
// decaying state ends in true silence instead of lingering among subnormal numbers.
namespace duzazederu
{
// t = 1e-25, for recirculating delays, level followers and biquad states. 1e-25f is the float nearest to
// 1e-25 and lies above it, so comparing in float matches the comparison against the exact threshold.
constexpr float flushThreshold1e25 = 1e-25f;
constexpr double flushThreshold1e25Double = 1e-25;
static_assert(static_cast<double>(flushThreshold1e25) >= 1e-25, "float threshold must not undercut 1e-25");

// t = 1e-20, for the colour products' filter memories: the smallest float at or above 1e-20 (the float
// nearest 1e-20 lies just below it), so the float comparison flushes exactly the values below 1e-20.
constexpr float flushThreshold1e20 = 0x1.79ca12p-67f;
static_assert(static_cast<double>(flushThreshold1e20) >= 1e-20, "must not flush values at or above 1e-20");

// |x| < t compared on the bit patterns of x without its sign and of the positive t: that compiles to a
// branch, which audio almost never takes, where a floating-point comparison becomes a mask that would
// lengthen every step of a filter's feedback. A NaN's pattern lies above every finite one, so it is kept.
// Callers mark the flush unlikely, so that the usual path falls straight through.
template <typename Real>
inline bool isBelowFlushThreshold(Real x, Real threshold) noexcept
{
    using Bits = decltype(fastmath::bitsOf(x));
    return (fastmath::bitsOf(x) & std::numeric_limits<Bits>::max()) < fastmath::bitsOf(threshold);
}

template <typename Real>
inline Real flushToZero(Real x, Real threshold) noexcept
{
    if (isBelowFlushThreshold(x, threshold)) [[unlikely]]
        return Real(0);
    return x;
}
} // namespace duzazederu
