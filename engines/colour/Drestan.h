#pragma once

#include "ColourPrimitives.h"
#include "SaturationCurves.h"
#include "WaveshapingStage.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Drestan, asymmetric tube-style colour: y = shape(x) with the biased tanh curve, then a tilt
// y + (y - t) tone 0.75 around t, a 3 kHz one-pole of y, through the DC blockers.
class Drestan
{
public:
    static constexpr std::int32_t catalogId = 24;
    enum Slot : std::size_t
    {
        drive,
        bias,
        tone,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "drive", "bias", "tone", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Drestan's slots follow its catalog row");

    void prepare(double sampleRate) noexcept
    {
        tiltCoefficient = onePoleCoefficient(3000.0, sampleRate);
        shaping.prepare(sampleRate);
        tilt.reset();
    }

    std::int32_t latencySamples() const noexcept { return WaveshapingStage::latency; }

    void update(const float* p) noexcept
    {
        curve.set(p[drive], p[bias]);
        tilting = p[tone];
    }

    // Emits each frame's wet frame with the dry frame in line with it (see WaveshapingStage::run).
    template <typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Emit&& emit) noexcept
    {
        const auto tilted = [this](StereoPair y) {
            const StereoPair t = tilt.process(y, tiltCoefficient);
            return StereoPair { y.left + (y.left - t.left) * tilting * 0.75f,
                                y.right + (y.right - t.right) * tilting * 0.75f };
        };
        shaping.run(left, right, frames, unchanged, curve, tilted, emit);
    }

private:
    WaveshapingStage shaping;
    BiasedTanhCurve curve;
    colourprimitives::StereoOnePole tilt;
    float tilting = 0.0f;
    float tiltCoefficient = 0.0f;
};
} // namespace duzazederu
