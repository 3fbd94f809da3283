#pragma once

#include "ColourPrimitives.h"
#include "WaveshapingStage.h"

#include <cstdint>

namespace duzazederu
{
// The clippers that end in a one-pole at their "tone" corner: y = shape(x) with the product's curve, then the
// one-pole, through the DC blockers. A product sets its curve and its tone corner from its own slots.
template <typename Curve>
class ToneFilteredClipper
{
public:
    void prepare(double sampleRate) noexcept
    {
        rate = sampleRate;
        shaping.prepare(sampleRate);
        toneFilter.reset();
    }

    std::int32_t latencySamples() const noexcept { return WaveshapingStage::latency; }

    // Replaces dry with its copy delayed as much as the oversampler delays the wet frame.
    StereoPair process(StereoPair& dry) noexcept { return process(dry, dry); }

    // The same with x, a filtered copy of the input, as the curve's input.
    StereoPair process(StereoPair& dry, StereoPair x) noexcept
    {
        dry = shaping.alignDry(dry);
        return shaping.blockDc(toneFilter.process(shaping.shape(x, curve), toneCoefficient));
    }

protected:
    void setTone(float cornerHz) noexcept { toneCoefficient = toneCorner.coefficient(cornerHz, rate); }

    Curve curve;

private:
    WaveshapingStage shaping;
    colourprimitives::StereoOnePole toneFilter;
    colourprimitives::ParameterCorner toneCorner;
    double rate = 48000.0;
    float toneCoefficient = 0.0f;
};
} // namespace duzazederu
