#pragma once

#include <algorithm>
#include <cmath>

// Input guard: a non-finite sample becomes 0, so an infinity or NaN from the host never reaches a state;
// with a limit L a finite sample is also kept within [-L, L].
namespace duzazederu
{
inline float guardInput(float sample) noexcept
{
    return std::isfinite(sample) ? sample : 0.0f;
}

inline float guardInput(float sample, float limit) noexcept
{
    return std::clamp(guardInput(sample), -limit, limit);
}
} // namespace duzazederu
