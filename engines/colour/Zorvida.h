#pragma once

#include "ColourChannel.h"
#include "ColourPrimitives.h"
#include "engines/common/LastValueCache.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
// Zorvida, digital degradation, catalog id 30: a jittered sample-and-hold with requantisation, then a
// smoothing one-pole at "filter". The clock phase advances by min(sr, rate) / sr per frame; on reaching 1 it
// becomes phase - 1 + n jitter 0.05 (n from the noise source) and both held samples become
// round(in Q) / Q with Q = 2^(round(bits) - 1). No waveshaper and no DC blocker.
class Zorvida
{
public:
    void prepare() noexcept { clockPhase = 0.0; }

    StereoPair process(ColourChannels& channels, StereoPair in, const float* p, double sampleRate,
                       colourprimitives::NoiseSource& noise) noexcept
    {
        const float jitter = p[2];
        const float levelsPerUnit =
            quantisation.get(p[0], [](float bits) { return std::pow(2.0f, std::round(bits) - 1.0f); });
        const float filterCoefficient = smoothing.coefficient(p[3], sampleRate);

        clockPhase += std::min(sampleRate, static_cast<double>(p[1])) / sampleRate;
        if (clockPhase >= 1.0)
        {
            clockPhase = clockPhase - 1.0 + static_cast<double>(noise.next() * jitter * 0.05f);
            channels[0].heldSample = std::round(in.left * levelsPerUnit) / levelsPerUnit;
            channels[1].heldSample = std::round(in.right * levelsPerUnit) / levelsPerUnit;
        }
        return { onePole(channels[0].postFilter, channels[0].heldSample, filterCoefficient, flushThreshold1e20),
                 onePole(channels[1].postFilter, channels[1].heldSample, filterCoefficient, flushThreshold1e20) };
    }

private:
    double clockPhase = 0.0;
    // Q for the current "bits".
    LastValueCache<float, float> quantisation;
    colourprimitives::ParameterCorner smoothing;
};
} // namespace duzazederu
