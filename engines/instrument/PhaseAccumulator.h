#pragma once

namespace duzazederu::instrument
{
// Phase accumulator in turns: phase <- frac(phase + increment), for a phase in [0, 1) and an
// increment in [0, 1), where the sum stays below 2 and one comparison stands in for the floor.
inline void advancePhase(double& phase, double increment) noexcept
{
    const double sum = phase + increment;
    phase = sum >= 1.0 ? sum - 1.0 : sum;
}
} // namespace duzazederu::instrument
