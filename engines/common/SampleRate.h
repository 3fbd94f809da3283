#pragma once

#include <algorithm>
#include <cmath>

// The rate an engine runs at for the rate a host asks for: a non-finite rate becomes a fallback, and
// rates outside 8 to 384 kHz are either held at the nearer limit or, below 8 kHz, replaced by the fallback.
namespace duzazederu
{
constexpr double lowestSampleRate = 8000.0;
constexpr double highestSampleRate = 384000.0;

// A non-finite rate becomes the fallback; any other is kept within 8 to 384 kHz.
inline double clampedSampleRate(double sampleRate, double fallback) noexcept
{
    if (!std::isfinite(sampleRate))
        return fallback;
    return std::clamp(sampleRate, lowestSampleRate, highestSampleRate);
}

// A non-finite rate or one below 8 kHz becomes the fallback; any other is kept, however high.
inline double sampleRateOrFallback(double sampleRate, double fallback) noexcept
{
    return std::isfinite(sampleRate) && sampleRate >= lowestSampleRate ? sampleRate : fallback;
}
} // namespace duzazederu
