#pragma once

#include "PeakMagnitude.h"
#include "Smoothing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvo
{
// The share of the processed signal, smoothed like the parameters: 1 while processing, 0 bypassed. Each
// output frame is dry + (wet - dry) w, and then the guard: NaN and anything beyond the largest float become
// silence.
class BypassCrossfade
{
public:
    void prepare(bool bypassed) noexcept { wetAmount = bypassed ? 0.0f : 1.0f; }
    void setBypassed(bool bypassed) noexcept { target = bypassed ? 0.0f : 1.0f; }

    // The mixed frames in place of the dry pair in left and right, or, with silentDry, over a dry pair of
    // silence whatever left and right hold; answers their peak. Once the amount has arrived it holds and takes
    // no step.
    template <bool silentDry>
    float mix(float* left, float* right, const float* __restrict wetLeft, const float* __restrict wetRight, int frames,
              float coefficient) noexcept
    {
        if (wetAmount == target)
            return mixHeld<silentDry>(left, right, wetLeft, wetRight, frames);
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i)
        {
            wetAmount = smoothTowards(wetAmount, target, coefficient);
            left[i] = mixed(dry<silentDry>(left[i]), wetLeft[i], wetAmount);
            right[i] = mixed(dry<silentDry>(right[i]), wetRight[i], wetAmount);
            peak = std::max(peak, std::max(std::abs(left[i]), std::abs(right[i])));
        }
        return peak;
    }

private:
    static float guarded(float x) noexcept { return std::abs(x) <= std::numeric_limits<float>::max() ? x : 0.0f; }

    template <bool silentDry>
    static float dry(float held) noexcept
    {
        return silentDry ? 0.0f : held;
    }

    static float mixed(float dry, float wet, float w) noexcept { return guarded(dry + (wet - dry) * w); }

    // The same frames with the amount held, which the compiler takes several at a time.
    template <bool silentDry>
    float mixHeld(float* left, float* right, const float* __restrict wetLeft, const float* __restrict wetRight,
                  int frames) const noexcept
    {
        const float w = wetAmount;
        std::int32_t peak = 0;
        for (int i = 0; i < frames; ++i)
        {
            const float l = mixed(dry<silentDry>(left[i]), wetLeft[i], w);
            const float r = mixed(dry<silentDry>(right[i]), wetRight[i], w);
            left[i] = l;
            right[i] = r;
            peak = peakbits::larger(peak, peakbits::larger(peakbits::magnitude(l), peakbits::magnitude(r)));
        }
        return peakbits::toFloat(peak);
    }

    float wetAmount = 1.0f;
    float target = 1.0f;
};
} // namespace halvo
