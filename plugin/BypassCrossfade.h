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

    // The mixed frames into outLeft and outRight; answers their peak. Once the amount has arrived it holds and
    // takes no step.
    float mix(const float* dryLeft, const float* dryRight, const float* wetLeft, const float* wetRight, int frames,
              float coefficient, float* outLeft, float* outRight) noexcept
    {
        if (wetAmount == target)
            return mixHeld(dryLeft, dryRight, wetLeft, wetRight, frames, outLeft, outRight);
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i)
        {
            wetAmount = smoothTowards(wetAmount, target, coefficient);
            outLeft[i] = guarded(dryLeft[i] + (wetLeft[i] - dryLeft[i]) * wetAmount);
            outRight[i] = guarded(dryRight[i] + (wetRight[i] - dryRight[i]) * wetAmount);
            peak = std::max(peak, std::max(std::abs(outLeft[i]), std::abs(outRight[i])));
        }
        return peak;
    }

private:
    static float guarded(float x) noexcept { return std::abs(x) <= std::numeric_limits<float>::max() ? x : 0.0f; }

    // The same frames with the amount held, which the compiler takes several at a time.
    float mixHeld(const float* dryLeft, const float* dryRight, const float* wetLeft, const float* wetRight, int frames,
                  float* outLeft, float* outRight) const noexcept
    {
        const float w = wetAmount;
        std::int32_t peak = 0;
        for (int i = 0; i < frames; ++i)
        {
            const float l = guarded(dryLeft[i] + (wetLeft[i] - dryLeft[i]) * w);
            const float r = guarded(dryRight[i] + (wetRight[i] - dryRight[i]) * w);
            outLeft[i] = l;
            outRight[i] = r;
            peak = peakbits::larger(peak, peakbits::larger(peakbits::magnitude(l), peakbits::magnitude(r)));
        }
        return peakbits::toFloat(peak);
    }

    float wetAmount = 1.0f;
    float target = 1.0f;
};
} // namespace halvo
