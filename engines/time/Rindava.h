#pragma once

#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The micro-pitch doubler: per side a two-tap pitch shifter, the left voice detuned down and the right one
// up by the same cents, each tap sweeping a grain window behind a fixed delay and fading in and out with a
// raised cosine; the two voices are then spread across the image and balanced.
class Rindava
{
public:
    static constexpr std::int32_t catalogId = 47;
    enum Slot : std::size_t
    {
        detune,
        delay,
        spread,
        window,
        balance,
        mix
    };
    static constexpr const char* parameterIds[] = { "detune", "delay", "spread", "window", "balance", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Rindava's slots follow its catalog row");

    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;

private:
    // Voice pitch ratios 2^(-detune / 1200) (left) and 2^(detune / 1200) (right).
    struct Ratios
    {
        double down;
        double up;
    };

    float voice(std::size_t side, double ratio, double offset, double grain, float in) noexcept;

    double sampleRate = 48000.0;
    std::array<DelayLine, 2> lines;
    // Each voice's position in its grain window, in windows, with its sine and cosine.
    std::array<timeprimitives::Lfo, 2> phases;
    LastValueCache<float, Ratios> ratios;
};
} // namespace duzazederu
