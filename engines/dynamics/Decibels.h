#pragma once

#include "ControlCache.h"

#include <algorithm>
#include <cmath>

// Decibel conversions of the dynamics engine, float in and out:
// g(x) = 10^(0.05 x) and levelDb(x) = 20 log10(max(x, 1e-12)), so silence reads -240 dB.
// The power and the logarithm are taken in double (through exp2 and log2) and rounded once to float: the
// float of the double-precision result, a little faster than powf and log10f, which miss it by an ulp in
// about 0.06 % and 3 % of cases.
namespace duzazederu::dynamics
{
constexpr double log2Of10 = 3.321928094887362347870319429489390175864831393;
constexpr double log10Of2 = 0.301029995663981195213738894724493026768189881;

inline float decibelsToGain(float decibels) noexcept
{
    // 0 dB is exactly 1: an idle stage skips the exp2.
    if (decibels == 0.0f)
        return 1.0f;
    return static_cast<float>(std::exp2(static_cast<double>(0.05f * decibels) * log2Of10));
}

inline float levelDb(float level) noexcept
{
    return 20.0f * static_cast<float>(std::log2(static_cast<double>(std::max(level, 1e-12f))) * log10Of2);
}

// 10^(x / 40), the gain of half of x dB: a balance that lifts one channel by it and lowers the other.
inline float halfDecibelsToGain(float decibels) noexcept
{
    return static_cast<float>(std::exp2(static_cast<double>(decibels / 40.0f) * log2Of10));
}

// g(x) of a control in dB.
using DecibelGain = ControlCache<decibelsToGain>;
} // namespace duzazederu::dynamics
