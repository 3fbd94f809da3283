#pragma once

#include "PhaseAccumulator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace duzazederu::instrument
{
// Band-limited saw and pulse (PolyBLEP). With phase p in turns and increment dt = f / sr:
//   saw = 2p - 1 - r(p),  pulse = sign(w - p) + r(p) - r(frac(p - w)),  out = saw + (pulse - saw) s,
// where r is the two-sided polynomial residual that rounds off a unit step within one increment of it.
// Double arithmetic, float result.
struct BlepOscillator
{
    // dt = f / sr held to [1e-7, 0.45], so a step never spans more than one increment per side.
    static double clampIncrement(double increment) noexcept { return std::clamp(increment, 0.0000001, 0.45); }

    static double residual(double t, double dt) noexcept
    {
        if (t < dt)
        {
            const double u = t / dt;
            return 2.0 * u - u * u - 1.0;
        }
        if (t > 1.0 - dt)
        {
            const double u = (t - 1.0) / dt;
            return u * u + 2.0 * u + 1.0;
        }
        return 0.0;
    }

    // The pulse at phase p for width w, given the residual of the step at the wrap.
    static double pulseAt(double p, double dt, double width, double atWrap) noexcept
    {
        const double sinceWidth = p < width ? p - width + 1.0 : p - width; // frac(p - w), p - w in (-1, 1)
        return (width > p ? 1.0 : -1.0) + atWrap - residual(sinceWidth, dt);
    }

    // The sample at the current phase for pulse width w and shape s (0 saw, 1 pulse); then the phase
    // advances by dt.
    static float next(double& phase, double dt, double width, double shape) noexcept
    {
        const double p = phase;
        // The steps sit where the phase wraps and, for the pulse, where it passes the width.
        const double atWrap = residual(p, dt);
        const double saw = 2.0 * p - 1.0 - atWrap;
        const double pulse = pulseAt(p, dt, width, atWrap);
        advancePhase(phase, dt);
        return static_cast<float>(saw + (pulse - saw) * shape);
    }

    // How many frames from phase p on, at increments up to maxIncrement, meet neither step: the phase stays at
    // least an increment (and a margin for the rounding of the sums) away from the wrap and from the width,
    // where both residuals are 0 and next() reduces to nextAwayFromSteps(). 0 near a step. Far from the
    // steps, the phase only climbs towards the next one, so only that one bounds the count.
    static std::size_t framesAwayFromSteps(double p, double width, double maxIncrement) noexcept
    {
        const double reach = maxIncrement + 1e-9;
        const double nextStep = p < width ? width : 1.0;
        const double room = nextStep - reach - p;
        if (p < reach || std::fabs(p - width) < reach || room < 0.0)
            return 0;
        return static_cast<std::size_t>(std::min(room / maxIncrement, 65536.0)) + 1;
    }

    // next() where framesAwayFromSteps() counts this frame: both residuals are 0 and the phase does not wrap.
    static float nextAwayFromSteps(double& phase, double dt, double width, double shape) noexcept
    {
        const double p = phase;
        const double saw = 2.0 * p - 1.0;
        const double pulse = width > p ? 1.0 : -1.0;
        phase = p + dt;
        return static_cast<float>(saw + (pulse - saw) * shape);
    }

    // The pulse alone (shape 1), without the saw it would be blended with.
    static float nextPulse(double& phase, double dt, double width) noexcept
    {
        const double p = phase;
        const double pulse = pulseAt(p, dt, width, residual(p, dt));
        advancePhase(phase, dt);
        return static_cast<float>(pulse);
    }
};
} // namespace duzazederu::instrument
