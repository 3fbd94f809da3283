#pragma once

#include "SaturationCurves.h"
#include "ThreeBandToneStack.h"
#include "WaveshapingStage.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Pimvaro, bass preamp and drive: the tone stack split at 120 Hz and 2.2 kHz with "low", "mid" and "high", then
// y = shape(s) with tanh(g u) / sqrt(g) driven by "drive", through the DC blockers.
class Pimvaro
{
public:
    static constexpr std::int32_t catalogId = 54;
    enum Slot : std::size_t
    {
        drive,
        low,
        mid,
        high,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "drive", "low", "mid", "high", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Pimvaro's slots follow its catalog row");

    void prepare(double sampleRate) noexcept
    {
        toneStack.prepare(120.0, sampleRate);
        shaping.prepare(sampleRate);
    }

    std::int32_t latencySamples() const noexcept { return WaveshapingStage::latency; }

    void update(const float* p) noexcept
    {
        curve.set(p[drive], 1.0f, 1.0f);
        toneStack.setGains(p[low], p[mid], p[high]);
    }

    // Emits each frame's wet frame with the dry frame in line with it (see WaveshapingStage::run).
    template <typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Emit&& emit) noexcept
    {
        shaping.run(
            left, right, frames, [this](StereoPair x) { return toneStack.process(x); }, curve, unchanged, emit);
    }

private:
    ThreeBandToneStack toneStack;
    WaveshapingStage shaping;
    ScaledTanhCurve curve;
};
} // namespace duzazederu
