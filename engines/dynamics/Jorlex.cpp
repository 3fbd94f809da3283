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
// The formants are designed every designFrames frames and at a chunk's end, and interpolated in between.
constexpr std::size_t designFrames = 8;
constexpr std::size_t designPoints = chunkFrames / designFrames + 1;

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
    // Over a chunk: the vowel position at every designFrames-th frame and at the chunk's end, the log centres it
    // gives and each formant's design there, side by side; then frame by frame each section's coefficients
    // interpolated between the designs around the frame, and the three sections.
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        const std::size_t segments = (n + designFrames - 1) / designFrames;
        std::array<std::array<double, designPoints>, formantCount> logCentre;
        for (std::size_t i = 0; i <= n; ++i)
        {
            if (i % designFrames == 0 || i == n)
            {
                const auto lfo = static_cast<float>(fastmath::sinTurns(lfoPhase * (1.0 / twoPi)));
                const VowelBlend blend = blendAt(centrePosition + lfoDepth * lfo);
                const double f = blend.fraction;
                for (std::size_t formant = 0; formant < formantCount; ++formant)
                    logCentre[formant][(i + designFrames - 1) / designFrames] =
                        (1.0 - f) * logCentres[blend.first][formant] + f * logCentres[blend.second][formant];
            }
            if (i == n)
                break;
            lfoPhase += phaseStep;
            if (lfoPhase >= twoPi)
                lfoPhase -= twoPi;
        }
        // Each formant's coefficients at each design point, in rows of their own so that the loop runs several
        // at once.
        std::array<std::array<double, designPoints>, formantCount> b0, a1, a2;
        for (std::size_t formant = 0; formant < formantCount; ++formant)
            for (std::size_t k = 0; k <= segments; ++k)
            {
                const float centre = static_cast<float>(fastmath::expInRange(logCentre[formant][k])) * shiftRatio;
                const BandPassDesign d = designBandPass(centre, q, designRate);
                b0[formant][k] = d.b0;
                a1[formant][k] = d.a1;
                a2[formant][k] = d.a2;
            }
        for (std::size_t k = 0; k < segments; ++k)
        {
            const std::size_t first = k * designFrames;
            const std::size_t last = std::min(first + designFrames, n);
            const double stepFraction = 1.0 / static_cast<double>(last - first);
            for (std::size_t i = first; i < last; ++i)
            {
                const double t = static_cast<double>(i - first) * stepFraction;
                float sumL = 0.0f, sumR = 0.0f;
                for (std::size_t formant = 0; formant < formantCount; ++formant)
                {
                    const auto between = [&](const std::array<double, designPoints>& c) {
                        return c[k] + (c[k + 1] - c[k]) * t;
                    };
                    const StereoPair band =
                        formants[formant].process(dry.left[i], dry.right[i],
                                                  { between(b0[formant]), between(a1[formant]), between(a2[formant]) });
                    sumL += band.left * weights[formant];
                    sumR += band.right * weights[formant];
                }
                chunk.left[i] = mixed(dry.left[i], sumL * gain, mixAmount);
                chunk.right[i] = mixed(dry.right[i], sumR * gain, mixAmount);
            }
        }
    }
    phase = lfoPhase;
}
} // namespace duzazederu::dynamics
