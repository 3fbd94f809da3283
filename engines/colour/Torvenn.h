#pragma once

#include "SaturationCurves.h"
#include "ThreeBandToneStack.h"
#include "ToneFilteredClipper.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Torvenn, three-stage guitar preamp: the tone stack split at 180 Hz and 2.2 kHz with "bass", "mid" and "treble",
// the three-stage curve driven by "gain", then the presence one-pole at 5000 presence + 4500 Hz, through the
// DC blockers.
class Torvenn : public ToneFilteredClipper<ThreeStageCurve>
{
public:
    static constexpr std::int32_t catalogId = 52;
    enum Slot : std::size_t
    {
        gain,
        bass,
        mid,
        treble,
        presence,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "gain", "bass", "mid", "treble", "presence", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Torvenn's slots follow its catalog row");

    void prepare(double sampleRate) noexcept
    {
        ToneFilteredClipper::prepare(sampleRate);
        toneStack.prepare(180.0, sampleRate);
    }

    void update(const float* p) noexcept
    {
        curve.set(p[gain]);
        toneStack.setGains(p[bass], p[mid], p[treble]);
        setTone(5000.0f * p[presence] + 4500.0f);
    }

    // Emits each frame's wet frame with the dry frame in line with it (see WaveshapingStage::run).
    template <typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Emit&& emit) noexcept
    {
        ToneFilteredClipper::processSpan(
            left, right, frames, [this](StereoPair x) { return toneStack.process(x); }, emit);
    }

private:
    ThreeBandToneStack toneStack;
};
} // namespace duzazederu
