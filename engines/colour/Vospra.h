#pragma once

#include "ColourPrimitives.h"
#include "SaturationCurves.h"
#include "WaveshapingStage.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Vospra, pre-emphasis console colour: x' = x 10^(0.05 input), s = x' + (10^(0.05 tone) - 1)(x' - l) with l a
// 1.5 kHz one-pole of x', y = shape(s) with the arctangent curve driven by "drive", through the DC blockers.
// No filter follows.
class Vospra
{
public:
    static constexpr std::int32_t catalogId = 26;
    enum Slot : std::size_t
    {
        input,
        tone,
        drive,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "input", "tone", "drive", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Vospra's slots follow its catalog row");

    void prepare(double sampleRate) noexcept
    {
        emphasisCoefficient = onePoleCoefficient(1500.0, sampleRate);
        shaping.prepare(sampleRate);
        emphasisBand.reset();
    }

    std::int32_t latencySamples() const noexcept { return WaveshapingStage::latency; }

    void update(const float* p) noexcept
    {
        inputLevel = inputGain.get(p[input]);
        emphasis = toneGain.get(p[tone]) - 1.0f;
        curve.set(p[drive]);
    }

    // Emits each frame's wet frame with the dry frame in line with it (see WaveshapingStage::run).
    template <typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Emit&& emit) noexcept
    {
        const auto emphasised = [this](StereoPair x) {
            const StereoPair s { x.left * inputLevel, x.right * inputLevel };
            const StereoPair l = emphasisBand.process(s, emphasisCoefficient);
            return StereoPair { s.left + emphasis * (s.left - l.left), s.right + emphasis * (s.right - l.right) };
        };
        shaping.run(left, right, frames, emphasised, curve, unchanged, emit);
    }

private:
    WaveshapingStage shaping;
    ArctangentCurve curve;
    colourprimitives::StereoOnePole emphasisBand;
    colourprimitives::DecibelGain inputGain;
    colourprimitives::DecibelGain toneGain;
    float inputLevel = 1.0f;
    float emphasis = 0.0f;
    float emphasisCoefficient = 0.0f;
};
} // namespace duzazederu
