#pragma once

#include "engines/common/MathConstants.h"
#include "engines/common/OnePole.h"

#include <cmath>

// Complementary three-way split from two one-poles, c = 1 - e^(-2 pi fc / sr) (double, rounded to float):
// u <- u + (x - u) cLow; low = u; rest = x - u; v <- v + (rest - v) cHigh; mid = v; high = rest - v.
// The bands add back to the input: low + mid + high = x.
namespace duzazederu::dynamics
{
inline float crossoverCoefficient(float cornerHz, double sampleRate) noexcept
{
    return static_cast<float>(1.0 - std::exp(-twoPi * static_cast<double>(cornerHz) / sampleRate));
}

struct ThreeBands
{
    float low;
    float mid;
    float high;
};

// lowMemory and midMemory are the channel's u and v; both are flushed below 1e-25.
inline ThreeBands splitThreeBands(float x, float& lowMemory, float& midMemory, float lowCoefficient,
                                  float highCoefficient) noexcept
{
    onePole(lowMemory, x, lowCoefficient, flushThreshold1e25);
    const float rest = x - lowMemory;
    onePole(midMemory, rest, highCoefficient, flushThreshold1e25);
    return { lowMemory, midMemory, rest - midMemory };
}
} // namespace duzazederu::dynamics
