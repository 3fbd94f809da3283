#pragma once

#include "FlushToZero.h"
#include "MathConstants.h"

#include <algorithm>
#include <cmath>

// One-pole low-pass: y <- y + (x - y) a, H(z) = a / (1 - (1 - a) z^-1), for a corner fc
// a = 1 - exp(-2 pi min(fc, 0.45 sr) / sr).
namespace duzazederu
{
// The coefficient of a corner, in double, used in float. Above 0.45 sr the corner is held there.
inline float onePoleCoefficient(double cornerHz, double sampleRate) noexcept
{
    return static_cast<float>(1.0 - std::exp(-twoPi * std::min(cornerHz, 0.45 * sampleRate) / sampleRate));
}

// One step without a flush: returns y + (x - y) a.
inline float onePoleStep(float state, float input, float coefficient) noexcept
{
    return state + (input - state) * coefficient;
}

// One step of a filter whose memory flushes to 0 below the threshold. Returns the new y. The memory is
// stored, then overwritten only when it flushes: filters stepped side by side stay plain stores instead of
// being packed into one vector store, which costs shuffles on every step.
inline float onePole(float& state, float input, float coefficient, float flushThreshold) noexcept
{
    state = onePoleStep(state, input, coefficient);
    if (isBelowFlushThreshold(state, flushThreshold)) [[unlikely]]
        state = 0.0f;
    return state;
}
} // namespace duzazederu
