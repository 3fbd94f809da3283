#pragma once

#include "DampingCoefficient.h"
#include "ModulatedLines.h"
#include "PreDelay.h"
#include "ReverbLine.h"
#include "TailLength.h"
#include "TankTuning.h"
#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The modulated comb bank: the pre-delayed input into eight damped feedback combs, each read at a slowly
// moving position, summed per side, smeared by two series all-passes per side and through the width stage.
class Estrova
{
public:
    static constexpr std::int32_t catalogId = 35;
    enum Slot : std::size_t
    {
        size,
        decay,
        modulation,
        width,
        damping,
        predelay,
        mix
    };
    static constexpr const char* parameterIds[] = {
        "size", "decay", "modulation", "width", "damping", "predelay", "mix"
    };
    static_assert(hasParameters(catalogId, parameterIds), "Estrova's slots follow its catalog row");

    static constexpr std::size_t combs = 8;

    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;
    // Seconds until the sound falls 60 dB once the input stops, from the values alone.
    static double tailSeconds(const float* p) noexcept;

private:
    double rate = 48000.0;
    PreDelay preDelay;
    DampingCoefficient dampingCoefficient;
    ModulatedLines<combs> combLines;
    std::array<float, combs> dampingStates {};
    // The two series all-passes of the left sum, then of the right sum.
    std::array<ReverbLine, 4> diffusers;
    std::array<ReverbLine::Tap, 4> diffuserTaps;
    timeprimitives::Lfo lfo;
    TankTuning tuning;
};
} // namespace duzazederu
