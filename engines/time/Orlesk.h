#pragma once

#include "DampingCoefficient.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The split-band rotating speaker: the driven mono input splits at the crossover into a horn (highs) and a
// drum (lows) line; each rotor sweeps its reads (Doppler) and its level (the mouth turning past the mics),
// the right mic hearing the far side of the rotor. The rotors glide between slow and fast speed with the
// acceleration time constant, speeding up and braking alike; the drum turns at 0.78 of the horn's speed.
class Orlesk
{
public:
    static constexpr std::int32_t catalogId = 44;
    enum Slot : std::size_t
    {
        fast,
        acceleration,
        balance,
        mic,
        crossover,
        drive,
        mix
    };
    static constexpr const char* parameterIds[] = { "fast",      "acceleration", "balance", "mic",
                                                    "crossover", "drive",        "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Orlesk's slots follow its catalog row");

    static constexpr double slowHz = 0.75;
    static constexpr double fastHz = 6.3;

    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;

    // The horn rotor's speed, Hz.
    double rotorHz() const noexcept { return speed; }

private:
    double sampleRate = 48000.0;
    double speed = 0.0;
    double hornPhase = 0.0;
    double drumPhase = 0.0;
    // Per acceleration time T, the speed's glide per frame 1 - exp(-1 / (T sr)).
    LastValueCache<float, double> glide;
    DampingCoefficient crossoverCoefficient;
    // The crossover's low-pass memory: the drum's band.
    float low = 0.0f;
    // The horn's line (left) and the drum's (right).
    std::array<DelayLine, 2> lines;
};
} // namespace duzazederu
