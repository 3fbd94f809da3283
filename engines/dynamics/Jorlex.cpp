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
    // Q within the design rules' limits, once per span (the centre plays no part in them).
    const double q = limitBiquadRequest(BiquadKind::bandPass, 0.0, p[resonance], 0.0, sampleRate).q;
    const auto shiftRatio = static_cast<float>(fastmath::exp2(static_cast<double>(p[shift]) / 12.0));
    const double phaseStep = twoPi * static_cast<double>(p[rate]) / sampleRate;
    const float gain = outputGains.at(p[output]);
    const double designRate = sampleRate;

    const float mixAmount = p[mix] * 0.01f;
    double lfoPhase = phase;
    // Over a chunk: each frame's vowel position and the log centres it gives, then every frame's design of each
    // formant side by side (the designs do not depend on one another), then frame by frame the three sections.
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        std::array<std::array<double, chunkFrames>, formantCount> logCentre;
        for (std::size_t i = 0; i < n; ++i)
        {
            const auto lfo = static_cast<float>(fastmath::sinTurns(lfoPhase * (1.0 / twoPi)));
            const VowelBlend blend = blendAt(centrePosition + lfoDepth * lfo);
            const double f = blend.fraction;
            for (std::size_t formant = 0; formant < formantCount; ++formant)
                logCentre[formant][i] =
                    (1.0 - f) * logCentres[blend.first][formant] + f * logCentres[blend.second][formant];
            lfoPhase += phaseStep;
            if (lfoPhase >= twoPi)
                lfoPhase -= twoPi;
        }
        // Each formant's coefficients frame by frame, in rows of their own so that the loop runs several at once.
        std::array<std::array<double, chunkFrames>, formantCount> b0, a1, a2;
        for (std::size_t formant = 0; formant < formantCount; ++formant)
            for (std::size_t i = 0; i < n; ++i)
            {
                const float centre = static_cast<float>(fastmath::expInRange(logCentre[formant][i])) * shiftRatio;
                const BandPassDesign d = designBandPass(centre, q, designRate);
                b0[formant][i] = d.b0;
                a1[formant][i] = d.a1;
                a2[formant][i] = d.a2;
            }
        for (std::size_t i = 0; i < n; ++i)
        {
            float sumL = 0.0f, sumR = 0.0f;
            for (std::size_t formant = 0; formant < formantCount; ++formant)
            {
                const StereoPair band = formants[formant].process(dry.left[i], dry.right[i],
                                                                  { b0[formant][i], a1[formant][i], a2[formant][i] });
                sumL += band.left * weights[formant];
                sumR += band.right * weights[formant];
            }
            chunk.left[i] = mixed(dry.left[i], sumL * gain, mixAmount);
            chunk.right[i] = mixed(dry.right[i], sumR * gain, mixAmount);
        }
    }
    phase = lfoPhase;
}
} // namespace duzazederu::dynamics
