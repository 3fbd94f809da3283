#pragma once

#include "engines/common/FlushToZero.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/MathConstants.h"
#include "engines/common/OnePole.h"
#include "engines/common/StereoPair.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

// Filters, gains and the noise source shared by the colour products. Their filter memories flush to 0
// below 1e-20 (flushThreshold1e20), so silence after loud material ends in zeros.
namespace duzazederu::colourprimitives
{
// One-pole coefficient of a corner taken from a parameter: the corner is first raised to at least 5 Hz, then
// limited like any one-pole corner. exp() runs only when the corner or the rate changes.
class ParameterCorner
{
public:
    float coefficient(float cornerHz, double sampleRate) noexcept
    {
        return cache.get({ std::max(cornerHz, 5.0f), sampleRate }, [](std::pair<float, double> corner) {
            return onePoleCoefficient(static_cast<double>(corner.first), corner.second);
        });
    }

private:
    LastValueCache<std::pair<float, double>, float> cache;
};

// Both channels' one-pole low-passes y <- y + (x - y) a at one coefficient a, each with its own memory.
class StereoOnePole
{
public:
    StereoPair process(StereoPair x, float coefficient) noexcept
    {
        return { onePole(left, x.left, coefficient, flushThreshold1e20),
                 onePole(right, x.right, coefficient, flushThreshold1e20) };
    }

    void reset() noexcept
    {
        left = 0.0f;
        right = 0.0f;
    }

private:
    float left = 0.0f;
    float right = 0.0f;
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

// DC blocker out = y - x1 + p y1, then x1 = y and y1 = out (flushed to 0 below 1e-20): a zero at DC and a pole
// p = exp(-2 pi 5 Hz / sr), so the corner sits at 5 Hz at any rate and the bass passes (-0.12 dB at 30 Hz).
class DcBlocker
{
public:
    static constexpr double cornerHz = 5.0;

    // Sets the pole for the rate and clears the memories.
    void prepare(double sampleRate) noexcept
    {
        pole = poleFor(sampleRate);
        reset();
    }

    float process(float input) noexcept
    {
        const float output = flushToZero(input - previousInput + pole * previousOutput, flushThreshold1e20);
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
    static float poleFor(double sampleRate) noexcept
    {
        return static_cast<float>(std::exp(-twoPi * cornerHz / sampleRate));
    }

    // Until prepared, the pole of the engine's starting rate, 48 kHz.
    float pole = poleFor(48000.0);
    float previousInput = 0.0f;
    float previousOutput = 0.0f;
};
} // namespace duzazederu::colourprimitives
