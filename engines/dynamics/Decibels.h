#pragma once

#include "engines/common/FastMath.h"

#include <algorithm>

// Decibel conversions of the dynamics engine, float in and out: g(x) = 10^(x / 20) and
// levelDb(x) = 20 log10(max(x, 1e-12)), so silence reads -240 dB. Both go through octaves (20 log10(2) dB
// each), taken in double by fastmath well inside a float's rounding, and are rounded once to float. A gain at
// rest reads exactly 0 dB.
namespace duzazederu::dynamics
{
constexpr double decibelsPerOctave = 6.020599913279623904274777894489;
constexpr double octavesPerDecibel = 0.166096404744368117393515971474;

inline float decibelsToGain(float decibels) noexcept
{
    return static_cast<float>(fastmath::exp2(static_cast<double>(decibels) * octavesPerDecibel));
}

inline float levelDb(float level) noexcept
{
    return static_cast<float>(decibelsPerOctave * fastmath::log2OfFloat(std::max(level, 1e-12f)));
}

// 10^(x / 40), the gain of half of x dB: a balance that lifts one channel by it and lowers the other.
inline float halfDecibelsToGain(float decibels) noexcept
{
    return static_cast<float>(fastmath::exp2(static_cast<double>(decibels) * (0.5 * octavesPerDecibel)));
}
} // namespace duzazederu::dynamics
