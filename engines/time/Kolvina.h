#pragma once

#include "Chamber.h"
#include "DampingCoefficient.h"
#include "TailLength.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The pitch-fed scattering reverb: the eight-line chamber without pre-delay, with the pitch-shifted,
// sign-alternating sum of its lines fed back into it.
class Kolvina
{
public:
    static constexpr std::int32_t catalogId = 40;
    enum Slot : std::size_t
    {
        shift,
        decay,
        feedback,
        damping,
        size,
        width,
        mix
    };
    static constexpr const char* parameterIds[] = { "shift", "decay", "feedback", "damping", "size", "width", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Kolvina's slots follow its catalog row");

    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;
    // Seconds until the sound falls 60 dB once the input stops, from the values alone.
    static double tailSeconds(const float* p) noexcept;

private:
    float shiftPitch(float shiftSemitones) noexcept;

    double rate = 48000.0;
    DampingCoefficient dampingCoefficient;
    Chamber chamber;

    // The shifter: the line it reads (the chamber's sum over 8), its phase, its 60 ms window in samples
    // and, per shift, the phase step (1 - 2^(shift / 12)) / window.
    DelayLine shifterLine;
    double pitchPhase = 0.0;
    double pitchWindow = 0.0;
    LastValueCache<float, double> pitchStep;
};
} // namespace duzazederu
