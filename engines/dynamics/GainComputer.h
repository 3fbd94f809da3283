#pragma once

#include "Decibels.h"

#include <algorithm>

// Soft-knee gain computer. For an overshoot o = level - threshold (dB), slope s = 1 - 1 / ratio and knee
// width W (dB), the reduction in dB (positive = attenuation) is 0 for o <= -W/2, s (o + W/2)^2 / (2W) inside
// the knee and s o for o >= W/2; W = 0 is a hard knee, s max(o, 0). Written as one expression,
// s (q^2 / 2W + max(o - W/2, 0)) with q = o + W/2 held to [0, W], so that loops run it frames side by side.
namespace duzazederu::dynamics
{
inline float kneeReduction(float overshoot, float slope, float kneeWidth) noexcept
{
    const float halfKnee = 0.5f * kneeWidth;
    const float into = std::min(std::max(overshoot + halfKnee, 0.0f), kneeWidth);
    const float curved = kneeWidth > 0.0f ? into * into / (2.0f * kneeWidth) : 0.0f;
    return slope * (curved + std::max(overshoot - halfKnee, 0.0f));
}

// The slope of a ratio r:1.
inline float ratioSlope(float ratio) noexcept
{
    return 1.0f - 1.0f / ratio;
}

// A compressor's static curve: the reduction in dB for a detector level (linear).
struct GainCurve
{
    float threshold;
    float slope;
    float kneeWidth;

    float reductionAt(float level) const noexcept
    {
        return kneeReduction(levelDb(level) - threshold, slope, kneeWidth);
    }
};
} // namespace duzazederu::dynamics
