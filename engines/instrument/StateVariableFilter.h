#pragma once

#include "PhaseAccumulator.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace duzazederu::instrument
{
// Trapezoidal two-integrator state-variable filter, low-pass output. g = tan(pi fc / sr), k = 2 - 1.85 res,
// D = 1 + g (g + k):
//   band = (ic1 + g (x - ic2)) / D,  low = ic2 + g band,  ic1 = 2 band - ic1,  ic2 = 2 low - ic2.
// The tangent in double, the filter in float; the state is the voice's pair of integrators. Written as
// band = ic1 / D + (g / D) x - (g / D) ic2 and ic2 += 2 g band, with the products of the coefficients taken
// apart from the state, so that the recursion through ic2 passes two multiplications and two additions.
struct StateVariableFilter
{
    // Frequency warp for a cutoff held to [10 Hz, 0.42 sr]: tan(pi fc / sr), half a turn of fc / sr.
    static double gain(double cutoff, double sampleRate) noexcept
    {
        return fastmath::tanTurns(0.5 * std::clamp(cutoff, 10.0, 0.42 * sampleRate) / sampleRate);
    }

    // g, 1 / D, g / D and 2 g, which change only with cutoff and resonance.
    struct Coefficients
    {
        float g;
        float inverseDenominator;
        float inputGain;
        float twiceG;
    };

    static Coefficients coefficients(float g, float resonance) noexcept
    {
        const float k = 2.0f - 1.85f * resonance;
        const float inverseDenominator = 1.0f / (1.0f + g * (g + k));
        return { g, inverseDenominator, g * inverseDenominator, 2.0f * g };
    }

    static float lowpass(std::array<float, 2>& state, float x, const Coefficients& c) noexcept
    {
        float& ic1 = state[0];
        float& ic2 = state[1];
        const float band = (c.inverseDenominator * ic1 + c.inputGain * x) - c.inputGain * ic2;
        const float low = ic2 + c.g * band;
        ic1 = 2.0f * band - ic1;
        ic2 += c.twiceG * band;
        return low;
    }

    static float lowpass(std::array<float, 2>& state, float x, float g, float resonance) noexcept
    {
        return lowpass(state, x, coefficients(g, resonance));
    }
};
} // namespace duzazederu::instrument
