#include "ChainResponse.h"

#include <algorithm>
#include <cmath>

namespace duzazederu::dynamics
{
ChainResponse::ChainResponse(double sampleRate, double gain, double mix) noexcept
    : rate(sampleRate),
      outputGain(gain),
      mixAmount(mix)
{
}

void ChainResponse::add(const BiquadRequest& request) noexcept
{
    if (count == maxSections)
        return;
    sections[count++] = designBiquad(request.kind, request.frequency, request.q, request.gainDb, rate);
}

std::complex<double> ChainResponse::at(double frequency) const noexcept
{
    std::complex<double> chain = outputGain;
    for (std::size_t k = 0; k < count; ++k)
        chain *= biquadResponse(sections[k], frequency, rate);
    return (1.0 - mixAmount) + mixAmount * chain;
}

double ChainResponse::magnitudeDb(double frequency) const noexcept
{
    return 20.0 * std::log10(std::max(std::abs(at(frequency)), 1e-12));
}
} // namespace duzazederu::dynamics
