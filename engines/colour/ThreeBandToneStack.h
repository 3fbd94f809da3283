#pragma once

#include "ColourPrimitives.h"

namespace duzazederu
{
// The preamplifiers' tone stack: l, a one-pole of x at the low corner, and m, one at 2.2 kHz, split x into
// three bands l, m - l and x - m, each with its own gain B, C, D: s = l B + (m - l) C + (x - m) D. Summed as
// x D + m (C - D) + l (B - C), the same sum, which at unity gains gives back x exactly.
class ThreeBandToneStack
{
public:
    void prepare(double lowCornerHz, double sampleRate) noexcept
    {
        lowCoefficient = onePoleCoefficient(lowCornerHz, sampleRate);
        midCoefficient = onePoleCoefficient(2200.0, sampleRate);
        lowBand.reset();
        lowAndMidBands.reset();
    }

    void setGains(float lowDecibels, float midDecibels, float highDecibels) noexcept
    {
        const float low = lowGain.get(lowDecibels);
        const float mid = midGain.get(midDecibels);
        high = highGain.get(highDecibels);
        lowOverMid = low - mid;
        midOverHigh = mid - high;
    }

    StereoPair process(StereoPair x) noexcept
    {
        const StereoPair l = lowBand.process(x, lowCoefficient);
        const StereoPair m = lowAndMidBands.process(x, midCoefficient);
        return { x.left * high + m.left * midOverHigh + l.left * lowOverMid,
                 x.right * high + m.right * midOverHigh + l.right * lowOverMid };
    }

private:
    colourprimitives::StereoOnePole lowBand;
    colourprimitives::StereoOnePole lowAndMidBands;
    colourprimitives::DecibelGain lowGain;
    colourprimitives::DecibelGain midGain;
    colourprimitives::DecibelGain highGain;
    float lowCoefficient = 0.0f;
    float midCoefficient = 0.0f;
    float high = 1.0f;
    float lowOverMid = 0.0f;
    float midOverHigh = 0.0f;
};
} // namespace duzazederu
