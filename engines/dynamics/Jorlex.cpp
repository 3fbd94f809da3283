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

    const float mixAmount = p[mix] * 0.01f;
    double lfoPhase = phase;
    // Over a chunk: the vowel position of every frame, then formant by formant its section's design and output.
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        std::array<VowelBlend, chunkFrames> blends;
        for (std::size_t i = 0; i < n; ++i)
        {
            const auto lfo = static_cast<float>(fastmath::sinTurns(lfoPhase * (1.0 / twoPi)));
            blends[i] = blendAt(centrePosition + lfoDepth * lfo);
            lfoPhase += phaseStep;
            if (lfoPhase >= twoPi)
                lfoPhase -= twoPi;
        }
        Chunk sumL {}, sumR {};
        for (std::size_t formant = 0; formant < formantCount; ++formant)
            for (std::size_t i = 0; i < n; ++i)
            {
                const VowelBlend& blend = blends[i];
                const double f = blend.fraction;
                const double logCentre =
                    (1.0 - f) * logCentres[blend.first][formant] + f * logCentres[blend.second][formant];
                const float centre = static_cast<float>(fastmath::exp(logCentre)) * shiftRatio;
                formants[formant].tune(centre, q, sampleRate);
                const StereoPair band = formants[formant].process(dry.left[i], dry.right[i]);
                sumL[i] += band.left * weights[formant];
                sumR[i] += band.right * weights[formant];
            }
        for (std::size_t i = 0; i < n; ++i)
        {
            chunk.left[i] = mixed(dry.left[i], sumL[i] * gain, mixAmount);
            chunk.right[i] = mixed(dry.right[i], sumR[i] * gain, mixAmount);
        }
    }
    phase = lfoPhase;
}
} // namespace duzazederu::dynamics
