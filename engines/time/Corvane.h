#pragma once

#include "DampingCoefficient.h"
#include "ReverbLine.h"
#include "TailLength.h"
#include "TankTuning.h"
#include "catalog/Catalog.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The spring: three independent waveguides fed with the mono sum, each a line, a damping filter, a soft clip
// and a chain of four short all-passes that smear its repeats in time (dispersion), weighed per side and
// through the width stage. It has no pre-delay.
class Corvane
{
public:
    static constexpr std::int32_t catalogId = 33;
    enum Slot : std::size_t
    {
        tension,
        decay,
        tone,
        dispersion,
        drive,
        width,
        mix
    };
    static constexpr const char* parameterIds[] = { "tension", "decay", "tone", "dispersion", "drive", "width", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Corvane's slots follow its catalog row");

    static constexpr std::size_t waveguides = 3;
    static constexpr std::size_t dispersionStages = 4;

    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;
    // Seconds until the sound falls 60 dB once the input stops, from the values alone.
    static double tailSeconds(const float* p) noexcept;

private:
    double rate = 48000.0;
    DampingCoefficient dampingCoefficient;
    std::array<ReverbLine, waveguides> waveguideLines;
    std::array<ReverbLine::Tap, waveguides> waveguideTaps;
    std::array<float, waveguides> dampingStates {};
    // Waveguide k's dispersion all-passes are dispersionStages k to dispersionStages (k + 1) - 1.
    std::array<ReverbLine, waveguides * dispersionStages> dispersionLines;
    std::array<ReverbLine::Tap, waveguides * dispersionStages> dispersionTaps;
    TankTuning tuning;
};
} // namespace duzazederu
