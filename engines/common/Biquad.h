#pragma once

#include "DoublePair.h"
#include "FlushToZero.h"

#include <algorithm>
#include <complex>
#include <cstdint>

// Second-order sections for the equalisers, the dynamics sidechains and preamp tone stacks, and the spectrum
// view that draws them. Designs follow the cookbook forms (bilinear transform prewarped at f), normalised to a0 = 1:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
namespace duzazederu
{
enum class BiquadKind : std::int32_t
{
    lowPass = 0,
    highPass = 1,
    bandPass = 2, // 0 dB at the centre
    peaking = 3,
    lowShelf = 4,
    highShelf = 5,
};

struct BiquadCoefficients
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// A design request after the limits every section honours: f within [5 Hz, 0.45 sr], Q within [0.2, 20].
struct BiquadRequest
{
    BiquadKind kind;
    double frequency;
    double q;
    double gainDb;
    double sampleRate;
};

inline BiquadRequest limitBiquadRequest(BiquadKind kind, double frequency, double q, double gainDb,
                                        double sampleRate) noexcept
{
    return { kind, std::min(0.45 * sampleRate, std::max(5.0, frequency)), std::min(20.0, std::max(0.2, q)), gainDb,
             sampleRate };
}

// The section for a request, limited as above. For the shelves Q is the slope S, honoured from 0.25 to 1.
BiquadCoefficients designBiquad(BiquadKind kind, double frequency, double q, double gainDb, double sampleRate) noexcept;

// The terms of a limited request that depend on its frequency and Q alone: c = cos w0 and alpha = sin w0 / (2 Q),
// w0 = 2 pi f / sr. A section that moves only its gain, or a filter that glides and takes its sine and cosine
// from quicker functions, designs from these.
struct BiquadAngle
{
    double cosine;
    double alpha;
};

// The angle terms of a limited request, from the C library's cosine and sine.
BiquadAngle biquadAngle(const BiquadRequest& limited) noexcept;

// The band-pass (0 dB at the centre) and the peaking section (A = 10^(gain dB / 40)) of the cookbook.
BiquadCoefficients bandPassSection(const BiquadAngle& angle) noexcept;
// The peaking section is designed frame by frame by the dynamic bells: its divisions by a0 go two at a time
// (b1 and a1 share theirs, -2 cos w0 / a0), each the very quotient the cookbook form takes.
inline BiquadCoefficients peakingSection(const BiquadAngle& angle, double amplitude) noexcept
{
    const double alpha = angle.alpha;
    const double c = angle.cosine;
    const double damping = alpha / amplitude;
    const DoublePair a0 = splat(1.0 + damping);
    const DoublePair outer = pairOf(1.0 + alpha * amplitude, 1.0 - alpha * amplitude) / a0;
    const DoublePair inner = pairOf(-2.0 * c, 1.0 - damping) / a0;
    return { firstOf(outer), firstOf(inner), secondOf(outer), firstOf(inner), secondOf(inner) };
}

// H(e^(j 2 pi f / sr)) of a designed section: what the section does to a sine of frequency f.
std::complex<double> biquadResponse(const BiquadCoefficients& section, double frequency, double sampleRate) noexcept;

// One section with its design cache and its transposed direct form II state, in double:
// y = b0 x + z1; z1 <- b1 x - a1 y + z2; z2 <- b2 x - a2 y; states below 1e-25 become 0; y leaves as float.
struct BiquadSlot
{
    BiquadCoefficients coefficients;
    double z1 = 0.0;
    double z2 = 0.0;
    // The request the coefficients were designed for; the sentinels never match a real request.
    double cachedFrequency = -1.0;
    double cachedQ = -1.0;
    double cachedGainDb = -999.0;
    double cachedSampleRate = -1.0;
    BiquadKind cachedKind = BiquadKind::lowPass;

    void reset() noexcept { *this = BiquadSlot {}; }

    // Redesigns only when the limited request differs from the cached one (a NaN never matches);
    // the states are kept either way. Returns whether it redesigned.
    bool design(BiquadKind kind, double frequency, double q, double gainDb, double sampleRate) noexcept
    {
        const BiquadRequest r = limitBiquadRequest(kind, frequency, q, gainDb, sampleRate);
        if (r.kind == cachedKind && r.frequency == cachedFrequency && r.q == cachedQ && r.gainDb == cachedGainDb
            && r.sampleRate == cachedSampleRate)
            return false;
        redesign(r);
        return true;
    }

    // The design of another slot (coefficients and the request they answer), keeping this slot's states.
    void copyDesign(const BiquadSlot& other) noexcept
    {
        coefficients = other.coefficients;
        cachedFrequency = other.cachedFrequency;
        cachedQ = other.cachedQ;
        cachedGainDb = other.cachedGainDb;
        cachedSampleRate = other.cachedSampleRate;
        cachedKind = other.cachedKind;
    }

    float process(float input) noexcept
    {
        const auto x = static_cast<double>(input);
        const double y = coefficients.b0 * x + z1;
        z1 = flushToZero(coefficients.b1 * x - coefficients.a1 * y + z2, flushThreshold1e25Double);
        z2 = flushToZero(coefficients.b2 * x - coefficients.a2 * y, flushThreshold1e25Double);
        return static_cast<float>(y);
    }

private:
    void redesign(const BiquadRequest& request) noexcept;
};
} // namespace duzazederu
