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

    // Emits each frame's wet frame with the dry frame in line with it (see WaveshapingStage::run).
    template <typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Emit&& emit) noexcept
    {
        processSpan(left, right, frames, unchanged, emit);
    }

    // The same with before(x), a filtered copy of the input frame x, as the curve's input.
    template <typename Before, typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Before&& before, Emit&& emit) noexcept
    {
        const auto toned = [this](StereoPair y) { return toneFilter.process(y, toneCoefficient); };
        shaping.run(left, right, frames, before, curve, toned, emit);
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
