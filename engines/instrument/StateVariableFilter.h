#pragma once

#include "PhaseAccumulator.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace duzazederu::instrument
{
// Trapezoidal two-integrator state-variable filter, low-pass output. g = tan(pi fc / sr), k = 2 - 1.85 res:
//   band = (ic1 + g (x - ic2)) / (1 + g (g + k)),  low = ic2 + g band,  ic1 = 2 band - ic1,  ic2 = 2 low - ic2.
// The tangent in double, the filter in float; the state is the voice's pair of integrators. The division
// is a multiplication by the reciprocal, taken apart from the state, so that it stays off the recursion.
struct StateVariableFilter
{
    // Frequency warp for a cutoff held to [10 Hz, 0.42 sr]: tan(pi fc / sr), half a turn of fc / sr.
    static double gain(double cutoff, double sampleRate) noexcept
    {
        return fastmath::tanTurns(0.5 * std::clamp(cutoff, 10.0, 0.42 * sampleRate) / sampleRate);
    }

    // g and the reciprocal of the band-pass denominator 1 + g (g + k), which change only with cutoff and
    // resonance.
    struct Coefficients
    {
        float g;
        float inverseDenominator;
    };

    static Coefficients coefficients(float g, float resonance) noexcept
    {
        const float k = 2.0f - 1.85f * resonance;
        return { g, 1.0f / (1.0f + g * (g + k)) };
    }

    static float lowpass(std::array<float, 2>& state, float x, const Coefficients& c) noexcept
    {
        float& ic1 = state[0];
        float& ic2 = state[1];
        const float band = (ic1 + c.g * (x - ic2)) * c.inverseDenominator;
        const float low = ic2 + c.g * band;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        return low;
    }

    static float lowpass(std::array<float, 2>& state, float x, float g, float resonance) noexcept
    {
        return lowpass(state, x, coefficients(g, resonance));
    }
};
} // namespace duzazederu::instrument
