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

    // Replaces dry with its copy delayed as much as the oversampler delays the wet frame.
    StereoPair process(StereoPair& dry) noexcept
    {
        const StereoPair x = dry;
        dry = shaping.alignDry(x);
        return shaping.blockDc(shaping.shape(toneStack.process(x), curve));
    }

private:
    ThreeBandToneStack toneStack;
    WaveshapingStage shaping;
    ScaledTanhCurve curve;
};
} // namespace duzazederu
