#pragma once

#include "engines/common/FastMath.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"

#include <algorithm>
#include <cmath>
#include <limits>

// One-pole ballistics: a follower y tracks a target x as y <- y + a (x - y), in float, with
// a = 1 - e^(-1 / (tau sr 0.001)) computed in double and rounded to float, tau = max(t, 0.001) ms. Most
// followers track the stereo-linked peak max(|l|, |r|).
namespace duzazederu::dynamics
{
inline float stereoPeak(float l, float r) noexcept
{
    return std::max(std::fabs(l), std::fabs(r));
}

inline float followerCoefficient(float timeMs, double sampleRate) noexcept
{
    const double tau = std::max(static_cast<double>(timeMs), 0.001);
    return static_cast<float>(1.0 - fastmath::exp(-1.0 / (tau * sampleRate * 0.001)));
}

inline void follow(float& state, float target, float coefficient) noexcept
{
    state = onePoleStep(state, target, coefficient);
}

// A follower flushed to 0 below 1e-25. Its targets are levels and reductions (never negative), and it stops
// at the largest float, so an overflowing burst leaves a very loud state that decays rather than inf - inf = NaN.
inline void followFlushed(float& state, float target, float coefficient) noexcept
{
    state = flushToZero(std::min(onePoleStep(state, target, coefficient), std::numeric_limits<float>::max()),
                        flushThreshold1e25);
}

// Attack coefficient while the target is above the state, release coefficient otherwise.
inline float attackOrRelease(float target, float state, float attack, float release) noexcept
{
    return target > state ? attack : release;
}
} // namespace duzazederu::dynamics
