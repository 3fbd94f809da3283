#pragma once

#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The variable-stage phaser: per side, two to twelve first-order all-passes in series whose shared corner
// sweeps three octaves each way of the centre at full depth, the right side's sweep a stereo phase ahead,
// with the last stage's output fed back into the first. The notches appear where the frame mixes the
// phase-turned wet signal with the dry one.
class Nalvira
{
public:
    static constexpr std::int32_t catalogId = 43;
    enum Slot : std::size_t
    {
        stages,
        rate,
        depth,
        feedback,
        centre,
        spread,
        mix
    };
    static constexpr const char* parameterIds[] = { "stages", "rate", "depth", "feedback", "centre", "spread", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Nalvira's slots follow its catalog row");

    static constexpr std::size_t maximumStages = 12;

    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;

private:
    float allPassCoefficient(double sweep, const float* p) const noexcept;

    double sampleRate = 48000.0;
    double lfoPhase = 0.0;
    LastValueCache<float, double> phaseStep;
    // Per side, the all-passes' memories and the last stage's output of the previous frame.
    std::array<std::array<float, maximumStages>, 2> memories {};
    std::array<float, 2> fedBack {};
};
} // namespace duzazederu
