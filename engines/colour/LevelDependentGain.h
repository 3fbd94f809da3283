#pragma once

#include "ColourPrimitives.h"
#include "engines/common/FastMath.h"
#include "engines/common/StereoPair.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
// One gain for both channels that rides their level. The envelope e follows the peak m = max(|l|, |r|) with a
// one-pole of 6 ms while m rises above it and 180 ms otherwise; with the level l = 20 log10(max(e, 1e-9)) +
// 24 front, the gain is 3 front - 0.6 front max(l, 0) dB: above a threshold of -24 front dBFS it takes off
// 0.6 front dB per dB, and it adds 3 front dB of make-up. At front 0 the gain is exactly 1.
class LevelDependentGain
{
public:
    void prepare(double sampleRate) noexcept
    {
        attack = static_cast<float>(1.0 - std::exp(-1.0 / (0.006 * sampleRate)));
        release = static_cast<float>(1.0 - std::exp(-1.0 / (0.18 * sampleRate)));
        envelope = 0.0f;
    }

    void setFront(float amount) noexcept { front = static_cast<double>(amount); }

    float next(StereoPair x) noexcept
    {
        const float peak = std::max(std::fabs(x.left), std::fabs(x.right));
        onePole(envelope, peak, peak > envelope ? attack : release, flushThreshold1e20);
        // 20 log10(e) = 20 log10(2) log2(e), and 10^(0.05 dB) = 2^(0.05 log2(10) dB).
        const double level = 6.0205999132796239 * fastmath::log2OfFloat(std::max(envelope, 1.0e-9f)) + 24.0 * front;
        const double decibels = 3.0 * front - 0.6 * front * std::max(level, 0.0);
        return static_cast<float>(fastmath::exp2(0.16609640474436813 * decibels));
    }

private:
    float attack = 0.0f;
    float release = 0.0f;
    float envelope = 0.0f;
    double front = 0.0;
};
} // namespace duzazederu
