#pragma once

#include "Chamber.h"
#include "DampingCoefficient.h"
#include "PreDelay.h"
#include "TailLength.h"
#include "catalog/Catalog.h"
#include "engines/common/StereoPair.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The diffused eight-line chamber: the pre-delayed input into the chamber, its late pair through the width
// stage.
class Aldrune
{
public:
    static constexpr std::int32_t catalogId = 31;
    enum Slot : std::size_t
    {
        size,
        decay,
        predelay,
        damping,
        diffusion,
        width,
        mix
    };
    static constexpr const char* parameterIds[] = {
        "size", "decay", "predelay", "damping", "diffusion", "width", "mix"
    };
    static_assert(hasParameters(catalogId, parameterIds), "Aldrune's slots follow its catalog row");

    void prepare(double sampleRate)
    {
        preDelay.prepare(sampleRate);
        dampingCoefficient.prepare(sampleRate);
        chamber.prepare(sampleRate);
    }

    // Seconds until the sound falls 60 dB once the input stops, from the values alone.
    static double tailSeconds(const float* p) noexcept { return tail::ofReverb(p[predelay], p[decay]); }

    StereoPair process(const float* p, StereoPair in) noexcept
    {
        const StereoPair preDelayed = preDelay.process(in, p[predelay]);
        const float a = dampingCoefficient.forCorner(p[damping]);
        const StereoPair late = chamber.process(preDelayed, p[diffusion], p[size], p[decay], a, 0.0f, 0.0f).late;
        return timeprimitives::widen(late.left, late.right, p[width]);
    }

private:
    PreDelay preDelay;
    DampingCoefficient dampingCoefficient;
    Chamber chamber;
};
} // namespace duzazederu
