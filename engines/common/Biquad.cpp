#include "Biquad.h"

#include "MathConstants.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
namespace
{
// Shelf slope S as the term E = 1/S - 1 of the cookbook's shelf alpha, with S limited to 0.25..1.
double shelfSlopeTerm(double slope) noexcept
{
    if (slope < 0.25)
        return 3.0;
    if (slope > 1.0)
        return 0.0;
    return 1.0 / slope - 1.0;
}

BiquadCoefficients normalised(double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}
} // namespace

BiquadAngle biquadAngle(const BiquadRequest& limited) noexcept
{
    const double w0 = twoPi * limited.frequency / limited.sampleRate;
    return { std::cos(w0), std::sin(w0) / (2.0 * limited.q) };
}

BiquadCoefficients bandPassSection(const BiquadAngle& angle) noexcept
{
    const double alpha = angle.alpha;
    return normalised(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * angle.cosine, 1.0 - alpha);
}

BiquadCoefficients designBiquad(BiquadKind kind, double frequency, double q, double gainDb, double sampleRate) noexcept
{
    const BiquadRequest r = limitBiquadRequest(kind, frequency, q, gainDb, sampleRate);
    const BiquadAngle angle = biquadAngle(r);
    const double c = angle.cosine;
    const double A = std::pow(10.0, r.gainDb / 40.0);
    const double alpha = angle.alpha;

    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a0 = 1.0 + alpha;
    double a1 = -2.0 * c;
    double a2 = 1.0 - alpha;
    switch (r.kind)
    {
        case BiquadKind::lowPass:
            b0 = (1.0 - c) / 2.0;
            b1 = 1.0 - c;
            b2 = b0;
            break;
        case BiquadKind::highPass:
            b0 = (1.0 + c) / 2.0;
            b1 = -(1.0 + c);
            b2 = b0;
            break;
        case BiquadKind::bandPass: return bandPassSection({ c, alpha });
        case BiquadKind::peaking: return peakingSection({ c, alpha }, A);
        case BiquadKind::lowShelf:
        case BiquadKind::highShelf:
        {
            const double s = std::sin(twoPi * r.frequency / r.sampleRate);
            const double beta = 2.0 * std::sqrt(A) * (s / 2.0) * std::sqrt((A + 1.0 / A) * shelfSlopeTerm(r.q) + 2.0);
            const double sign = r.kind == BiquadKind::lowShelf ? 1.0 : -1.0;
            // The high shelf is the low shelf with the sign of every cosine term turned over.
            const double sc = sign * c;
            b0 = A * ((A + 1.0) - (A - 1.0) * sc + beta);
            b1 = sign * 2.0 * A * ((A - 1.0) - (A + 1.0) * sc);
            b2 = A * ((A + 1.0) - (A - 1.0) * sc - beta);
            a0 = (A + 1.0) + (A - 1.0) * sc + beta;
            a1 = -sign * 2.0 * ((A - 1.0) + (A + 1.0) * sc);
            a2 = (A + 1.0) + (A - 1.0) * sc - beta;
            break;
        }
    }
    return normalised(b0, b1, b2, a0, a1, a2);
}

std::complex<double> biquadResponse(const BiquadCoefficients& section, double frequency, double sampleRate) noexcept
{
    const std::complex<double> z1 = std::polar(1.0, -twoPi * frequency / sampleRate);
    const std::complex<double> z2 = z1 * z1;
    return (section.b0 + section.b1 * z1 + section.b2 * z2) / (1.0 + section.a1 * z1 + section.a2 * z2);
}

void BiquadSlot::redesign(const BiquadRequest& request) noexcept
{
    cachedKind = request.kind;
    cachedFrequency = request.frequency;
    cachedQ = request.q;
    cachedGainDb = request.gainDb;
    cachedSampleRate = request.sampleRate;
    coefficients = designBiquad(request.kind, request.frequency, request.q, request.gainDb, request.sampleRate);
}
} // namespace duzazederu
