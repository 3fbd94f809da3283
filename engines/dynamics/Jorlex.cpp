#include "Jorlex.h"

#include "Chunks.h"
#include "engines/common/FastMath.h"
#include "engines/common/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace duzazederu::dynamics
{
namespace
{
// The two vowels a position lies between and how far it is from the first.
struct VowelBlend
{
    std::size_t first;
    std::size_t second;
    float fraction;
};

VowelBlend blendAt(float position) noexcept
{
    if (position < 0.0f)
        return { 0, 1, 0.0f };
    if (position > 4.0f)
        return { 4, 4, 0.0f };
    const auto first = static_cast<std::size_t>(position);
    return { first, std::min<std::size_t>(first + 1, 4), position - static_cast<float>(first) };
}
} // namespace

Jorlex::Jorlex() noexcept
{
    for (std::size_t v = 0; v < vowelCount; ++v)
        for (std::size_t n = 0; n < formantCount; ++n)
            logCentres[v][n] = std::log(vowels[v][n]);
}

void Jorlex::prepare(double rateHz) noexcept
{
    sampleRate = rateHz;
    phase = 0.0;
    formants = {};
}

void Jorlex::process(const float* p, Span span) noexcept
{
    const float centrePosition = p[vowel] + p[morph];
    const float lfoDepth = p[depth];
    const double q = p[resonance];
    const auto shiftRatio = static_cast<float>(fastmath::exp2(static_cast<double>(p[shift]) / 12.0));
    const double phaseStep = twoPi * static_cast<double>(p[rate]) / sampleRate;
    const float gain = outputGains.at(p[output]);

    double lfoPhase = phase;
    runFrames(span, p[mix] * 0.01f, [&](float l, float r) {
        const auto lfo = static_cast<float>(fastmath::sinTurns(lfoPhase * (1.0 / twoPi)));
        const VowelBlend blend = blendAt(centrePosition + lfoDepth * lfo);
        const double f = blend.fraction;
        StereoPair sum { 0.0f, 0.0f };
        for (std::size_t n = 0; n < formantCount; ++n)
        {
            const double logCentre = (1.0 - f) * logCentres[blend.first][n] + f * logCentres[blend.second][n];
            const float centre = static_cast<float>(fastmath::exp(logCentre)) * shiftRatio;
            formants[n].tune(centre, q, sampleRate);
            const StereoPair band = formants[n].process(l, r);
            sum.left += band.left * weights[n];
            sum.right += band.right * weights[n];
        }
        lfoPhase += phaseStep;
        if (lfoPhase >= twoPi)
            lfoPhase -= twoPi;
        return StereoPair { sum.left * gain, sum.right * gain };
    });
    phase = lfoPhase;
}
} // namespace duzazederu::dynamics
