#pragma once

#include "ColourPrimitives.h"
#include "SaturationCurves.h"
#include "WaveshapingStage.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Ethvane, master tape without a transport: y = shape(x) with tanh(g u s) / (s sqrt(g)), s = "softness"; then the
// head bump and high trim y + (10^(0.05 bump) - 1) b + (10^(0.05 air) - 1)(y - h), b and h one-poles of y at
// 90 and 6500 Hz, through the DC blockers.
class Ethvane
{
public:
    static constexpr std::int32_t catalogId = 22;
    enum Slot : std::size_t
    {
        drive,
        bump,
        air,
        softness,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "drive", "bump", "air", "softness", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Ethvane's slots follow its catalog row");

    void prepare(double sampleRate) noexcept
    {
        bumpCoefficient = onePoleCoefficient(90.0, sampleRate);
        airCoefficient = onePoleCoefficient(6500.0, sampleRate);
        shaping.prepare(sampleRate);
        bumpBand.reset();
        airBand.reset();
    }

    std::int32_t latencySamples() const noexcept { return WaveshapingStage::latency; }

    void update(const float* p) noexcept
    {
        curve.set(p[drive], p[softness], p[softness]);
        bumpLevel = bumpGain.get(p[bump]) - 1.0f;
        airLevel = airGain.get(p[air]) - 1.0f;
    }

    // Emits each frame's wet frame with the dry frame in line with it (see WaveshapingStage::run).
    template <typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Emit&& emit) noexcept
    {
        const auto trimmed = [this](StereoPair y) {
            const StereoPair b = bumpBand.process(y, bumpCoefficient);
            const StereoPair h = airBand.process(y, airCoefficient);
            return StereoPair { y.left + bumpLevel * b.left + airLevel * (y.left - h.left),
                                y.right + bumpLevel * b.right + airLevel * (y.right - h.right) };
        };
        shaping.run(left, right, frames, unchanged, curve, trimmed, emit);
    }

private:
    WaveshapingStage shaping;
    ScaledTanhCurve curve;
    colourprimitives::StereoOnePole bumpBand;
    colourprimitives::StereoOnePole airBand;
    colourprimitives::DecibelGain bumpGain;
    colourprimitives::DecibelGain airGain;
    float bumpLevel = 0.0f;
    float airLevel = 0.0f;
    float bumpCoefficient = 0.0f;
    float airCoefficient = 0.0f;
};
} // namespace duzazederu
