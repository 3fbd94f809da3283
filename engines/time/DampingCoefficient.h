#pragma once

#include "engines/common/LastValueCache.h"
#include "engines/common/OnePole.h"

namespace duzazederu
{
// The damping filters' one-pole coefficient for a corner control, a = 1 - exp(-2 pi min(fc, 0.45 sr) / sr):
// exp() runs only when the smoothed corner moves, and afresh after a prepare.
class DampingCoefficient
{
public:
    void prepare(double sampleRate) noexcept
    {
        rate = sampleRate;
        coefficients.forget();
    }

    float forCorner(float cornerHz) noexcept
    {
        return coefficients.get(cornerHz,
                                [this](float corner) { return onePoleCoefficient(static_cast<double>(corner), rate); });
    }

private:
    double rate = 48000.0;
    LastValueCache<float, float> coefficients;
};
} // namespace duzazederu
