#pragma once

#include "Decibels.h"
#include "engines/common/Biquad.h"
#include "engines/common/FastMath.h"
#include "engines/common/StereoPair.h"

#include <limits>

// A stereo peaking section whose frequency and Q hold for a span while its gain moves from frame to frame:
// cos w0 and alpha = sin w0 / (2 Q) are worked out when the frequency or Q change, and a new gain G costs
// A = 10^(G / 40) and the cookbook's peaking section from them. An unchanged gain keeps the coefficients.
namespace duzazederu::dynamics
{
class DynamicBell
{
public:
    // The frequency, Q and rate of a peaking request (its gain is set frame by frame).
    void tune(const BiquadRequest& request) noexcept
    {
        const BiquadRequest r =
            limitBiquadRequest(BiquadKind::peaking, request.frequency, request.q, 0.0, request.sampleRate);
        if (r.frequency == tunedFrequency && r.q == tunedQ && r.sampleRate == tunedRate)
            return;
        tunedFrequency = r.frequency;
        tunedQ = r.q;
        tunedRate = r.sampleRate;
        angle = biquadAngle(r);
        designedGain = std::numeric_limits<float>::quiet_NaN();
    }

    void setGain(float gainDb) noexcept
    {
        if (gainDb == designedGain)
            return;
        designedGain = gainDb;
        const double amplitude = fastmath::exp2(static_cast<double>(gainDb) * (0.5 * octavesPerDecibel));
        left.coefficients = peakingSection(angle, amplitude);
        right.coefficients = left.coefficients;
    }

    StereoPair process(StereoPair x) noexcept { return { left.process(x.left), right.process(x.right) }; }

private:
    // Only their states and coefficients are used: the design is this class's.
    BiquadSlot left;
    BiquadSlot right;
    BiquadAngle angle { 1.0, 0.0 };
    double tunedFrequency = -1.0;
    double tunedQ = -1.0;
    double tunedRate = -1.0;
    float designedGain = std::numeric_limits<float>::quiet_NaN();
};
} // namespace duzazederu::dynamics
