#include "Solvirk.h"

#include "TimePrimitives.h"
#include "engines/common/FastMath.h"

namespace duzazederu
{
using namespace timeprimitives;

void Solvirk::prepare(double newRate)
{
    sampleRate = newRate;
    hilbert.clear();
    carrierPhases.fill(0.0);
    outputGain.forget();
}

// With C = cos(2 pi phase), N = sin(2 pi phase): sideband = d C - q N, ring = d C,
// wet = (sideband (1 - blend) + ring blend) 10^(output / 20).
StereoPair Solvirk::process(const float* p, StereoPair& dry) noexcept
{
    const HilbertPair::Output pair = hilbert.process(dry);
    const double carrierHz = static_cast<double>(p[shift]) + p[fine];
    advancePhase(carrierPhases[0], carrierHz / sampleRate);
    advancePhase(carrierPhases[1], (carrierHz + p[stereo]) / sampleRate);
    const float gain = outputGain.get(p[output], decibelsToGain);
    const float blend = p[ring];

    const auto shifted = [&](float direct, float quadrature, double phase) {
        const auto c = static_cast<float>(fastmath::cosTurns(phase));
        const auto s = static_cast<float>(fastmath::sinTurns(phase));
        const float ringed = direct * c;
        const float sideband = ringed - quadrature * s;
        return (sideband * (1.0f - blend) + ringed * blend) * gain;
    };
    dry = pair.direct;
    return { shifted(pair.direct.left, pair.quadrature.left, carrierPhases[0]),
             shifted(pair.direct.right, pair.quadrature.right, carrierPhases[1]) };
}
} // namespace duzazederu
