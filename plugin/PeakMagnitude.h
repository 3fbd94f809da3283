#pragma once

#include <cstdint>
#include <cstring>

namespace halvo
{
// Peaks over spans of samples, taken on the magnitudes' bit patterns: with the sign bit cleared, a float's
// bits read as an integer order exactly as its magnitude does (0 lowest, then denormals, normals, infinity,
// NaN), so an integer maximum gives the same peak as a float one and takes several samples at a time.
namespace peakbits
{
// The bits of |x|; above infinity's for a NaN.
inline std::int32_t magnitude(float x) noexcept
{
    std::int32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits & 0x7fffffff;
}

// The magnitude whose bits these are.
inline float toFloat(std::int32_t bits) noexcept
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

constexpr std::int32_t infinity = 0x7f800000;

inline std::int32_t larger(std::int32_t a, std::int32_t b) noexcept
{
    return a > b ? a : b;
}
} // namespace peakbits

// Copies both channels' frames and answers the largest |x| among them, a NaN counted as 0: one pass for both jobs.
inline float copyWithPeak(const float* left, const float* right, int frames, float* __restrict copyLeft,
                          float* __restrict copyRight) noexcept
{
    std::int32_t peak = 0;
    for (int i = 0; i < frames; ++i)
    {
        const float leftSample = left[i];
        const float rightSample = right[i];
        copyLeft[i] = leftSample;
        copyRight[i] = rightSample;
        const std::int32_t l = peakbits::magnitude(leftSample);
        const std::int32_t r = peakbits::magnitude(rightSample);
        peak = peakbits::larger(peak, l > peakbits::infinity ? 0 : l);
        peak = peakbits::larger(peak, r > peakbits::infinity ? 0 : r);
    }
    return peakbits::toFloat(peak);
}
} // namespace halvo
