#include "TonewheelBank.h"

#include "engines/common/FastMath.h"

#include <cmath>
#include <utility>

namespace duzazederu::instrument
{
void TonewheelBank::prepare(double sampleRate) noexcept
{
    sr = sampleRate;
    table.fill();
    phases.fill(0.0);
    clock = 0;
    sinceAnchor = 0;
    bentBy = 0.0;
    current = first.data();
    previous = second.data();
    retune();
    anchor();
}

void TonewheelBank::bend(double semitones) noexcept
{
    if (semitones == bentBy)
        return;
    // The wheels reach the frame at the old speed and leave it at the new one.
    anchor();
    bentBy = semitones;
    retune();
    anchor();
}

void TonewheelBank::retune() noexcept
{
    const double factor = std::pow(2.0, bentBy / 12.0);
    const double highest = 0.45 * sr;
    for (std::size_t i = 0; i < wheelCount; ++i)
    {
        const double frequency = table[i] * factor;
        audible[i] = frequency < highest;
        const double increment = frequency / sr;
        increments[i] = increment - std::floor(increment);
        coefficients[i] = 2.0 * fastmath::cosTurns(increments[i]);
    }
}

void TonewheelBank::anchor() noexcept
{
    const auto elapsed = static_cast<double>(sinceAnchor);
    for (std::size_t i = 0; i < wheelCount; ++i)
    {
        const double turned = phases[i] + elapsed * increments[i];
        phases[i] = turned - std::floor(turned);
        current[i] = audible[i] ? fastmath::sinTurns(phases[i]) : 0.0;
        previous[i] = audible[i] ? fastmath::sinTurns(phases[i] - increments[i]) : 0.0;
    }
    sinceAnchor = 0;
}

void TonewheelBank::advance() noexcept
{
    // The older sine becomes the next one.
    for (std::size_t i = 0; i < wheelCount; ++i)
        previous[i] = coefficients[i] * current[i] - previous[i];
    std::swap(current, previous);
    ++clock;
    ++sinceAnchor;
    if (clock % anchorFrames == 0)
        anchor();
}
} // namespace duzazederu::instrument
