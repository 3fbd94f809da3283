#pragma once

#include "PitchAnalysis.h"
#include "PitchShifter.h"
#include "ScaleSnapping.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/OnePole.h"
#include "engines/common/StereoPair.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Ruvesta, monophonic pitch correction. With a detected note nu the target ratio is
// R = 2^((snapped(nu) - nu) amount / 12), else 1; the ratio r follows it by r += (R - r)(1 - exp(-1 / (tau sr))),
// tau = "retune" ms, and drives the two-tap shifter. Within 1e-4 of unity the shifter is left out and the
// aligned dry frame plays as it is.
class Ruvesta
{
public:
    static constexpr std::int32_t catalogId = 50;
    enum Slot : std::size_t
    {
        key,
        scale,
        retune,
        amount,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "key", "scale", "retune", "amount", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Ruvesta's slots follow its catalog row");

    void prepare(double sampleRate);

    std::int32_t latencySamples() const noexcept { return analysis.latencySamples(); }

    void update(const float* p) noexcept;

    // Replaces dry with the frame recorded the latency before.
    StereoPair process(StereoPair& dry) noexcept
    {
        if (analysis.take(dry))
            target = correction();
        ratio = onePoleStep(ratio, target, glide);
        shifter.advance(ratio);
        if (std::fabs(ratio - 1.0f) < 1.0e-4f)
            return dry;
        return shifter.shift(analysis.recorded());
    }

private:
    float correction() const noexcept;

    PitchAnalysis analysis;
    PitchShifter shifter;
    LastValueCache<float, float> glides;
    double rate = 48000.0;
    std::int32_t keyNote = 0;
    Scale scaleKind = Scale::major;
    float strength = 1.0f;
    float glide = 1.0f;
    float target = 1.0f;
    float ratio = 1.0f;
};
} // namespace duzazederu
