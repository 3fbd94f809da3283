#pragma once

#include "Decibels.h"
#include "StereoBiquad.h"
#include "engines/common/Biquad.h"
#include "engines/common/DoublePair.h"
#include "engines/common/FastMath.h"

#include <limits>

// A stereo peaking section whose frequency and Q hold for a span while its gain moves from frame to frame:
// cos w0 and alpha = sin w0 / (2 Q) are worked out when the frequency or Q change, and a new gain G costs
// A = 10^(G / 40) and the cookbook's peaking section from them. An unchanged gain keeps the coefficients.
// Both channels run side by side as one paired section.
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

    // A = 10^(G / 40) for a gain of G dB, for loops that work it out for several frames at once.
    static double amplitudeOf(float gainDb) noexcept
    {
        return fastmath::exp2(static_cast<double>(gainDb) * (0.5 * octavesPerDecibel));
    }

    // The section for a gain of G dB, given A = amplitudeOf(G).
    void setGain(float gainDb, double amplitude) noexcept
    {
        if (gainDb == designedGain)
            return;
        designedGain = gainDb;
        section.design(peakingSection(angle, amplitude));
    }

    // Both channels of a frame, in double; y in double.
    DoublePair process(DoublePair x) noexcept { return section.step(x); }

private:
    PairedSection section { BiquadCoefficients {}, BiquadSlot {}, BiquadSlot {} };
    BiquadAngle angle { 1.0, 0.0 };
    double tunedFrequency = -1.0;
    double tunedQ = -1.0;
    double tunedRate = -1.0;
    float designedGain = std::numeric_limits<float>::quiet_NaN();
};
} // namespace duzazederu::dynamics
