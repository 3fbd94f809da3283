#pragma once

#include "engines/common/Biquad.h"
#include "engines/common/FastMath.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/StereoPair.h"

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

class GlidingBandPass
{
public:
    // One frame through the section designed for it; states below 1e-25 become 0.
    StereoPair process(float l, float r, const BandPassDesign& d) noexcept
    {
        return { step(left, l, d), step(right, r, d) };
    }

private:
    struct State
    {
        double z1 = 0.0;
        double z2 = 0.0;
    };

    static float step(State& s, float input, const BandPassDesign& d) noexcept
    {
        const auto x = static_cast<double>(input);
        const double y = d.b0 * x + s.z1;
        s.z1 = flushToZero(s.z2 - d.a1 * y, flushThreshold1e25Double);
        s.z2 = flushToZero(-d.b0 * x - d.a2 * y, flushThreshold1e25Double);
        return static_cast<float>(y);
    }

    State left;
    State right;
};
} // namespace duzazederu::dynamics
