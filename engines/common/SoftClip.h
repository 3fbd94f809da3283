#pragma once

#include "FastMath.h"

#include <array>
#include <cstddef>

// Soft clip with drive k: tanh(x k) / k, unity gain for small signals and bounded by 1 / k.
namespace duzazederu
{
inline float softClip(float x, float drive = 1.0f) noexcept
{
    return fastmath::tanh(x * drive) / drive;
}

// A soft clip's drive k with its reciprocal, worked out once per drive.
struct SoftClipDrive
{
    float drive = 1.0f;
    float inverse = 1.0f;
};

inline SoftClipDrive softClipDrive(float drive) noexcept
{
    return { drive, 1.0f / drive };
}

// Soft clip of four samples already multiplied by their drives k, given 1 / k for each: tanh(x k) / k per
// sample, the division a product with the rounded 1 / k (one more rounding). Without branches, so that a
// signal hovering about the bend of the curve costs no mispredicted jumps, and the four run side by side.
inline std::array<float, 4> softClipDriven(const std::array<float, 4>& driven,
                                           const std::array<float, 4>& inverseDrives) noexcept
{
    std::array<float, 4> clipped {};
    for (std::size_t i = 0; i < clipped.size(); ++i)
        clipped[i] = fastmath::lanes::tanh(driven[i]) * inverseDrives[i];
    return clipped;
}
} // namespace duzazederu
