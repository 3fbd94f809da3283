#pragma once

#include "ProductFrame.h"
#include "engines/common/Biquad.h"

#include <array>
#include <complex>
#include <cstddef>

// What an equaliser does to a sine of frequency f, from the very section designs its chain runs:
// H(f) = (1 - m) + m g H1(f) H2(f) ... Hn(f) for the output gain g and the mix m, read as 20 log10 |H| dB with
// |H| floored at 1e-12 (-240 dB).
namespace duzazederu::dynamics
{
class ChainResponse
{
public:
    static constexpr std::size_t maxSections = 12;

    ChainResponse() = default;
    ChainResponse(double sampleRate, double gain, double mix) noexcept;

    // Appends the section of a request, limited by the design rules as in the engine (the request's rate is
    // the chain's).
    void add(const BiquadRequest& request) noexcept;

    std::complex<double> at(double frequency) const noexcept;
    double magnitudeDb(double frequency) const noexcept;

private:
    std::array<BiquadCoefficients, maxSections> sections {};
    std::size_t count = 0;
    double rate = fallbackRate;
    double outputGain = 1.0;
    double mixAmount = 1.0;
};

// The curves a spectrum view draws for a product: one, or two for a product with a second path (the side
// beside the mid) or a second setting of its bells (their current gains beside their ranges).
struct ResponseCurves
{
    std::array<ChainResponse, 2> curves {};
    std::size_t count = 0;
};

// The gains a dynamic equaliser's bells have now, in dB, band by band.
using BandGains = std::array<float, 4>;

template <std::size_t N>
ChainResponse chainResponse(const std::array<BiquadRequest, N>& requests, double sampleRate, double gain, double mix)
{
    static_assert(N <= ChainResponse::maxSections, "a chain holds at most maxSections sections");
    ChainResponse response(sampleRate, gain, mix);
    for (const BiquadRequest& request : requests)
        response.add(request);
    return response;
}
} // namespace duzazederu::dynamics
