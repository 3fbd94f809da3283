#include "Solvirk.h"

#include "TimePrimitives.h"

namespace duzazederu
{
using namespace timeprimitives;

void Solvirk::prepare(double newRate)
{
    sampleRate = newRate;
    hilbert.clear();
    for (Lfo& carrier : carriers)
        carrier.reset(0.0);
    outputGain.forget();
}

// With C = cos(2 pi phase), N = sin(2 pi phase): sideband = d C - q N, ring = d C,
// wet = (sideband (1 - blend) + ring blend) 10^(output / 20).
StereoPair Solvirk::process(const float* p, StereoPair& dry) noexcept
{
    const HilbertPair::Output pair = hilbert.process(dry);
    const double carrierHz = static_cast<double>(p[shift]) + p[fine];
    carriers[0].retune(carrierHz / sampleRate);
    carriers[1].retune((carrierHz + p[stereo]) / sampleRate);
    const float gain = outputGain.get(p[output], decibelsToGain);
    const float blend = p[ring];

    const auto shifted = [&](float direct, float quadrature, LfoValues carrier) {
        const auto c = static_cast<float>(carrier.cosine);
        const auto s = static_cast<float>(carrier.sine);
        const float ringed = direct * c;
        const float sideband = ringed - quadrature * s;
        return (sideband * (1.0f - blend) + ringed * blend) * gain;
    };
    dry = pair.direct;
    return { shifted(pair.direct.left, pair.quadrature.left, carriers[0].advance()),
             shifted(pair.direct.right, pair.quadrature.right, carriers[1].advance()) };
}
} // namespace duzazederu
