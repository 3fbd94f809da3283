#pragma once

#include "DampingCoefficient.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The mid/side width: the side signal, less its part below the bass cutoff by the bass-mono amount, scaled
// by the width; then an output level and a balance between the sides.
class Quorvel
{
public:
    static constexpr std::int32_t catalogId = 46;
    enum Slot : std::size_t
    {
        width,
        bassmono,
        frequency,
        rotation,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "width", "bassmono", "frequency", "rotation", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Quorvel's slots follow its catalog row");

    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;

private:
    DampingCoefficient dampingCoefficient;
    // The damping filter's memory: the side signal below the cutoff.
    float lowSide = 0.0f;
    LastValueCache<float, float> outputGain;
};
} // namespace duzazederu
