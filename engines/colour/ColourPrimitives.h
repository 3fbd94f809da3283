#pragma once

#include "engines/common/FastMath.h"
#include "engines/common/LastValueCache.h"
#include "engines/time/TimePrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

// Filters, gains and the noise source shared by the colour products.
namespace duzazederu::colourprimitives
{
using timeprimitives::StereoPair;

// Filter memories below 1e-20 in magnitude become exactly 0, so silence after loud material ends in zeros.
// This is the smallest float at or above 1e-20 (the float nearest 1e-20 lies just below it), so the float
// comparison |y| < flushThreshold flushes exactly the values below 1e-20.
constexpr float flushThreshold = 0x1.79ca12p-67f;
static_assert(static_cast<double>(flushThreshold) >= 1e-20, "must not flush values at or above 1e-20");

// |x| < flushThreshold, compared on the bit patterns: that compiles to a branch, which audio almost never
// takes, where a float comparison becomes a mask that would lengthen every filter step.
inline bool isBelowFlushThreshold(float x) noexcept
{
    return (fastmath::bitsOf(x) & 0x7fffffff) < fastmath::bitsOf(flushThreshold);
}

// The rate the colour products run at: a non-finite rate becomes 48 kHz, any other is kept within 8 to 384 kHz.
inline double sanitiseSampleRate(double sampleRate) noexcept
{
    if (!std::isfinite(sampleRate))
        return 48000.0;
    return std::clamp(sampleRate, 8000.0, 384000.0);
}

// One-pole low-pass step y <- y + (x - y) c in float, flushed to 0 below 1e-20. Returns the new y.
inline float onePole(float& state, float input, float coefficient) noexcept
{
    state += (input - state) * coefficient;
    if (isBelowFlushThreshold(state))
        state = 0.0f;
    return state;
}

// Coefficient of a fixed corner f: c = 1 - exp(-2 pi min(f, 0.45 sr) / sr), computed in double.
inline float fixedCornerCoefficient(double cornerHz, double sampleRate) noexcept
{
    return timeprimitives::dampingCoefficient(cornerHz, sampleRate);
}

// Coefficient of a corner taken from a parameter: the corner is first raised to at least 5 Hz, then limited
// like a fixed corner. exp() runs only when the corner or the rate changes.
class ParameterCorner
{
public:
    float coefficient(float cornerHz, double sampleRate) noexcept
    {
        return cache.get({ std::max(cornerHz, 5.0f), sampleRate }, [](std::pair<float, double> corner) {
            return fixedCornerCoefficient(static_cast<double>(corner.first), corner.second);
        });
    }

private:
    LastValueCache<std::pair<float, double>, float> cache;
};

// Decibel gain 10^(dB * 0.05), evaluated in float.
inline float decibelGain(float decibels) noexcept
{
    return std::pow(10.0f, decibels * 0.05f);
}

// The same gain, recomputed only when the decibel value changes.
class DecibelGain
{
public:
    float get(float decibels) noexcept { return cache.get(decibels, decibelGain); }

private:
    LastValueCache<float, float> cache;
};

// 32-bit xorshift (shifts 13, 17, 5); each sample is state * 2^-31 - 1, in [-1, 1].
class NoiseSource
{
public:
    static constexpr std::uint32_t initialState = 73919u;

    std::uint32_t state() const noexcept { return value; }

    float next() noexcept
    {
        value ^= value << 13;
        value ^= value >> 17;
        value ^= value << 5;
        // (state - 2^31) * 2^-31 with one rounding to float, the same number as state * 2^-31 - 1.
        return static_cast<float>(static_cast<std::int32_t>(value ^ 0x80000000u)) * 0x1p-31f;
    }

private:
    std::uint32_t value = initialState;
};

// DC blocker out = y - x1 + 0.995 y1, then x1 = y and y1 = out (flushed to 0 below 1e-20).
class DcBlocker
{
public:
    float process(float input) noexcept
    {
        float output = input - previousInput + 0.995f * previousOutput;
        if (isBelowFlushThreshold(output))
            output = 0.0f;
        previousInput = input;
        previousOutput = output;
        return output;
    }

    void reset() noexcept
    {
        previousInput = 0.0f;
        previousOutput = 0.0f;
    }

private:
    float previousInput = 0.0f;
    float previousOutput = 0.0f;
};
} // namespace duzazederu::colourprimitives
