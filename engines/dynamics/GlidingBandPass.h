#pragma once

#include "engines/common/Biquad.h"
#include "engines/common/DoublePair.h"
#include "engines/common/FastMath.h"
#include "engines/common/FlushToZero.h"

#include <algorithm>
#include <cstddef>

// A stereo band-pass (0 dB at its centre) whose centre may move every frame: the cookbook's band-pass with
// cos w0 and sin w0 from the quick double-precision functions. Its design, b0 = alpha / a0, b1 = 0, b2 = -b0,
// a1 = -2 cos w0 / a0, a2 = (1 - alpha) / a0 with a0 = 1 + alpha, is the one bandPassSection gives, written out
// so that a loop designs many centres side by side; the section runs in transposed direct form II.
namespace duzazederu::dynamics
{
// The coefficients that vary, for one centre.
struct BandPassDesign
{
    double b0;
    double a1;
    double a2;
};

// The band-pass at a centre in Hz for a Q the design rules have limited already (so that a loop over centres
// leaves it alone); the centre is limited here.
inline BandPassDesign designBandPass(double centre, double limitedQ, double sampleRate) noexcept
{
    const double frequency = limitBiquadRequest(BiquadKind::bandPass, centre, limitedQ, 0.0, sampleRate).frequency;
    const double turns = frequency / sampleRate;
    const double alpha = fastmath::sinTurns(turns) / (2.0 * limitedQ);
    const double a0 = 1.0 + alpha;
    return { alpha / a0, -2.0 * fastmath::cosTurns(turns) / a0, (1.0 - alpha) / a0 };
}

// Both channels of a gliding band-pass side by side, left and right as a pair, each lane taking the steps of
// y = b0 x + z1, z1 <- z2 - a1 y, z2 <- -b0 x - a2 y, states below 1e-25 as 0.
class GlidingBandPass
{
public:
    // One frame through the section designed for it.
    DoublePair process(DoublePair x, const BandPassDesign& d) noexcept
    {
        const DoublePair b0x = splat(d.b0) * x;
        const DoublePair y = b0x + z1;
        z1 = flushedToZero(z2 - splat(d.a1) * y, flushThreshold1e25Double);
        z2 = flushedToZero(splat(-d.b0) * x - splat(d.a2) * y, flushThreshold1e25Double);
        return y;
    }

private:
    DoublePair z1 = splat(0.0);
    DoublePair z2 = splat(0.0);
};
} // namespace duzazederu::dynamics
