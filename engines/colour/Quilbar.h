#pragma once

#include "ColourPrimitives.h"
#include "SaturationCurves.h"
#include "WaveshapingStage.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Quilbar, frequency-dependent saturation: s = x + (10^(0.05 low) - 1) l with l a 180 Hz one-pole of x,
// y = shape(s) with tanh, then a one-pole at "damp", through the DC blockers.
class Quilbar
{
public:
    static constexpr std::int32_t catalogId = 25;
    enum Slot : std::size_t
    {
        drive,
        low,
        damp,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "drive", "low", "damp", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Quilbar's slots follow its catalog row");

    void prepare(double sampleRate) noexcept
    {
        rate = sampleRate;
        lowCoefficient = onePoleCoefficient(180.0, sampleRate);
        shaping.prepare(sampleRate);
        lowBand.reset();
        damping.reset();
    }

    std::int32_t latencySamples() const noexcept { return WaveshapingStage::latency; }

    void update(const float* p) noexcept
    {
        curve.set(p[drive], 1.0f, 1.0f);
        lowBoost = lowGain.get(p[low]) - 1.0f;
        dampCoefficient = dampCorner.coefficient(p[damp], rate);
    }

    // Emits each frame's wet frame with the dry frame in line with it (see WaveshapingStage::run).
    template <typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Emit&& emit) noexcept
    {
        const auto boosted = [this](StereoPair x) {
            const StereoPair l = lowBand.process(x, lowCoefficient);
            return StereoPair { x.left + lowBoost * l.left, x.right + lowBoost * l.right };
        };
        const auto damped = [this](StereoPair y) { return damping.process(y, dampCoefficient); };
        shaping.run(left, right, frames, boosted, curve, damped, emit);
    }

private:
    WaveshapingStage shaping;
    ScaledTanhCurve curve;
    colourprimitives::StereoOnePole lowBand;
    colourprimitives::StereoOnePole damping;
    colourprimitives::DecibelGain lowGain;
    colourprimitives::ParameterCorner dampCorner;
    double rate = 48000.0;
    float lowBoost = 0.0f;
    float lowCoefficient = 0.0f;
    float dampCoefficient = 0.0f;
};
} // namespace duzazederu
