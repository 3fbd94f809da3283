#pragma once

#include "engines/common/Biquad.h"
#include "engines/common/FastMath.h"
#include "engines/common/StereoPair.h"

// A stereo band-pass (0 dB at its centre) whose centre may move every frame: the cookbook's band-pass with
// cos w0 and sin w0 from the quick double-precision functions, redesigned only when the centre or Q moves.
namespace duzazederu::dynamics
{
class GlidingBandPass
{
public:
    void tune(double centre, double q, double sampleRate) noexcept
    {
        const BiquadRequest r = limitBiquadRequest(BiquadKind::bandPass, centre, q, 0.0, sampleRate);
        if (r.frequency == tunedCentre && r.q == tunedQ && r.sampleRate == tunedRate)
            return;
        tunedCentre = r.frequency;
        tunedQ = r.q;
        tunedRate = r.sampleRate;
        const double turns = r.frequency / r.sampleRate;
        left.coefficients = bandPassSection({ fastmath::cosTurns(turns), fastmath::sinTurns(turns) / (2.0 * r.q) });
        right.coefficients = left.coefficients;
    }

    StereoPair process(float l, float r) noexcept { return { left.process(l), right.process(r) }; }

private:
    // Only their states and coefficients are used: the design is this class's.
    BiquadSlot left;
    BiquadSlot right;
    double tunedCentre = -1.0;
    double tunedQ = -1.0;
    double tunedRate = -1.0;
};
} // namespace duzazederu::dynamics
