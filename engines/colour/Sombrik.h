#pragma once

#include "ColourPrimitives.h"
#include "SaturationCurves.h"
#include "TapeMachine.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Sombrik, multitrack tape colour. The input plays from a tape transport with wow depth "wow" ms, m; then
// y = shape(m) with (tanh(g u + 0.2 bias) - tanh(0.2 bias)) / sqrt(g), l a one-pole of y at 250 speed + 7000 Hz,
// and the HF trim l + (10^(0.05 tone) - 1)(y - l), through the DC blockers.
class Sombrik
{
public:
    static constexpr std::int32_t catalogId = 21;
    enum Slot : std::size_t
    {
        drive,
        speed,
        bias,
        wow,
        tone,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "drive", "speed", "bias", "wow", "tone", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Sombrik's slots follow its catalog row");

    void prepare(double sampleRate)
    {
        rate = sampleRate;
        machine.prepare(sampleRate, catalogId);
        head.reset();
    }

    std::int32_t latencySamples() const noexcept { return machine.latencySamples(); }

    void update(const float* p) noexcept
    {
        curve.set(p[drive], 0.2f * p[bias]);
        headCoefficient = headCorner.coefficient(250.0f * p[speed] + 7000.0f, rate);
        depth = p[wow];
        trim = trimGain.get(p[tone]) - 1.0f;
    }

    // Emits each frame's wet frame with the frame the tape recorded the latency before as its dry frame.
    template <typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Emit&& emit) noexcept
    {
        const auto trimmed = [this](StereoPair y) {
            const StereoPair l = head.process(y, headCoefficient);
            return StereoPair { l.left + trim * (y.left - l.left), l.right + trim * (y.right - l.right) };
        };
        machine.play(left, right, frames, depth, curve, trimmed, emit);
    }

private:
    TapeMachine machine;
    BiasedTanhCurve curve;
    colourprimitives::StereoOnePole head;
    colourprimitives::ParameterCorner headCorner;
    colourprimitives::DecibelGain trimGain;
    double rate = 48000.0;
    float headCoefficient = 0.0f;
    float depth = 0.0f;
    float trim = 0.0f;
};
} // namespace duzazederu
