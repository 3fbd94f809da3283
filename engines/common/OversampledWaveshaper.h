#pragma once

#include "FlushToZero.h"
#include "MathConstants.h"
#include "OnePole.h"
#include "StereoPair.h"

#include <algorithm>
#include <cmath>

// Four-times oversampled waveshaper, one per channel. For i = 1..4: u = p + (s - p) i / 4 (linear
// interpolation from the previous input p to s), v = curve(u), then two cascaded one-poles at 4 sr,
// f1 <- f1 + (v - f1) c and f2 <- f2 + (f1 - f2) c; the fourth sub-sample's f2 is the output.
// c = 1 - exp(-2 pi fc / (4 sr)) with fc = min(0.45 * 4 sr, max(5, 0.42 sr)). The curve is the caller's;
// the low-pass memories flush to 0 below 1e-20.
namespace duzazederu
{
class OversampledWaveshaper
{
public:
    static constexpr int factor = 4;

    static float coefficient(double sampleRate) noexcept
    {
        const double oversampledRate = factor * sampleRate;
        const auto corner = static_cast<double>(std::max(5.0f, 0.42f * static_cast<float>(sampleRate)));
        const double limited = std::min(0.45 * oversampledRate, corner);
        return static_cast<float>(1.0 - std::exp(-twoPi * limited / oversampledRate));
    }

    // Both channels of a frame together: the eight curve values in one loop that vectorises, then the
    // low-passes in sub-sample order, the two channels' steps interleaved so that they overlap.
    template <typename Curve>
    static StereoPair processPair(OversampledWaveshaper& left, OversampledWaveshaper& right, StereoPair input,
                                  const Curve& curve, float coefficient) noexcept
    {
        float u[2 * factor];
        left.interpolate(input.left, u);
        right.interpolate(input.right, u + factor);
        float v[2 * factor];
        // Kept a loop, which vectorises: unrolled in a caller's frame loop, a small curve runs sample by sample.
#pragma GCC unroll 1
        for (int i = 0; i < 2 * factor; ++i)
            v[i] = curve(u[i]);
        for (int i = 0; i < factor; ++i)
        {
            left.lowPass(v[i], coefficient);
            right.lowPass(v[factor + i], coefficient);
        }
        return { left.low2, right.low2 };
    }

    void reset() noexcept
    {
        previousInput = 0.0f;
        low1 = 0.0f;
        low2 = 0.0f;
    }

private:
    // u_i = p + (s - p) i / 4 for i = 1..4; s becomes the previous input.
    void interpolate(float input, float* u) noexcept
    {
        const float step = input - previousInput;
        for (int i = 0; i < factor; ++i)
            u[i] = previousInput + step * static_cast<float>(i + 1) * 0.25f;
        previousInput = input;
    }

    void lowPass(float v, float coefficient) noexcept
    {
        onePole(low1, v, coefficient, flushThreshold1e20);
        onePole(low2, low1, coefficient, flushThreshold1e20);
    }

    float previousInput = 0.0f;
    float low1 = 0.0f;
    float low2 = 0.0f;
};
} // namespace duzazederu
