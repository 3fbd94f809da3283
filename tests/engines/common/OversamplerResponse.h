#pragma once

// The oversampled waveshaper's small-signal response, for its own tests and for those of the products that
// run through it.
#include "engines/common/OversampledWaveshaper.h"

#include <complex>
#include <cstddef>
#include <vector>

namespace oversamplertest
{
// The impulse response of the oversampled waveshaper with curve(u) = u: every filter is an FIR, so it ends
// within twice the latency.
inline std::vector<double> oversamplerImpulseResponse()
{
    duzazederu::OversampledWaveshaper shaper;
    const auto identity = [](float u) { return u; };
    std::vector<float> frames(2 * (2 * static_cast<std::size_t>(duzazederu::OversampledWaveshaper::latency) + 8));
    frames[0] = 1.0f;
    shaper.process(frames.data(), frames.size() / 2, identity);
    std::vector<double> response(frames.size() / 2);
    for (std::size_t n = 0; n < response.size(); ++n)
        response[n] = frames[2 * n];
    return response;
}

// Its response to e^(i w n): the transform of that impulse response.
inline std::complex<double> oversamplerResponse(double omega)
{
    static const std::vector<double> response = oversamplerImpulseResponse();
    std::complex<double> sum;
    for (std::size_t n = 0; n < response.size(); ++n)
        sum += response[n] * std::polar(1.0, -omega * static_cast<double>(n));
    return sum;
}
} // namespace oversamplertest
