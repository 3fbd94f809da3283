#pragma once

#include "DampingCoefficient.h"
#include "PreDelay.h"
#include "ReverbLine.h"
#include "TailLength.h"
#include "TankTuning.h"
#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The cross-coupled all-pass plate: the pre-delayed input diffused by two all-passes per side into two tank
// halves, each a modulated line, a decay gain and a decay all-pass, each half fed by the other half's line,
// so the energy crosses between the sides on every trip.
class Brevisk
{
public:
    static constexpr std::int32_t catalogId = 32;
    enum Slot : std::size_t
    {
        decay,
        diffusion,
        predelay,
        damping,
        modulation,
        width,
        mix
    };
    static constexpr const char* parameterIds[] = { "decay",      "diffusion", "predelay", "damping",
                                                    "modulation", "width",     "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Brevisk's slots follow its catalog row");

    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;
    // Seconds until the sound falls 60 dB once the input stops, from the values alone.
    static double tailSeconds(const float* p) noexcept;

private:
    double rate = 48000.0;
    PreDelay preDelay;
    DampingCoefficient dampingCoefficient;
    // Input all-passes 0 to 3, the halves' decay all-passes 4 and 5.
    std::array<ReverbLine, 6> diffusers;
    std::array<ReverbLine::Tap, 6> diffuserTaps;
    // The halves' lines, read at moving delays, and the output taps' delays in samples on them.
    std::array<DelayLine, 2> tankLines;
    std::array<double, 2> outputTaps {};
    std::array<float, 2> dampingStates {};
    timeprimitives::Lfo lfo;
    TankTuning tuning;
};
} // namespace duzazederu
