#pragma once

// Soft-knee gain computer. For an overshoot o = level - threshold (dB), slope s = 1 - 1 / ratio and knee
// width W (dB), the reduction in dB (positive = attenuation) is 0 for o <= -W/2, s (o + W/2)^2 / (2W) inside
// the knee and s o for o >= W/2. W = 0 leaves the quadratic branch unreachable: a hard knee, s max(o, 0).
namespace duzazederu::dynamics
{
inline float kneeReduction(float overshoot, float slope, float kneeWidth) noexcept
{
    const float halfKnee = 0.5f * kneeWidth;
    if (overshoot <= -halfKnee)
        return 0.0f;
    if (overshoot >= halfKnee)
        return slope * overshoot;
    const float into = overshoot + halfKnee;
    return slope * into * into / (2.0f * kneeWidth);
}

// The slope of a ratio r:1.
inline float ratioSlope(float ratio) noexcept
{
    return 1.0f - 1.0f / ratio;
}
} // namespace duzazederu::dynamics
