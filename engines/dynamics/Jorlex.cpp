#include "Jorlex.h"

#include "Chunks.h"
#include "engines/common/FastMath.h"
#include "engines/common/MathConstants.h"
#include "engines/common/WideBuild.h"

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

// Over a chunk: the LFO's phase frame by frame, each frame's vowel position and the log centres it gives, then
// every frame's design of each formant side by side (the designs do not depend on one another), then frame by
// frame the three sections, each on both channels at once.
HALVO_INLINE_INTO_BOTH_WIDTHS void glide(const Jorlex::Controls& c, Jorlex::State& state, Span span) noexcept
{
    constexpr std::size_t formantCount = Jorlex::formantCount;
    double lfoPhase = state.phase;
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        std::array<double, chunkFrames> phases;
        // Frames up to the next wrap run as a loop of their own, so that the wrap is a branch and each phase
        // waits only on the addition before it.
        for (std::size_t i = 0; i < n;)
        {
            do
            {
                phases[i++] = lfoPhase;
                lfoPhase += c.phaseStep;
            } while (i < n && lfoPhase < twoPi);
            if (lfoPhase >= twoPi)
                lfoPhase -= twoPi;
        }
        Chunk positions;
        for (std::size_t i = 0; i < n; ++i)
            positions[i] =
                c.centrePosition + c.lfoDepth * static_cast<float>(fastmath::sinTurns(phases[i] * (1.0 / twoPi)));
        std::array<std::array<double, chunkFrames>, formantCount> logCentre;
        for (std::size_t i = 0; i < n; ++i)
        {
            const VowelBlend blend = blendAt(positions[i]);
            const double f = blend.fraction;
            for (std::size_t formant = 0; formant < formantCount; ++formant)
                logCentre[formant][i] =
                    (1.0 - f) * c.logCentres[blend.first][formant] + f * c.logCentres[blend.second][formant];
        }
        // Each formant's coefficients frame by frame, in rows of their own so that the loop runs several at once.
        std::array<std::array<double, chunkFrames>, formantCount> b0, a1, a2;
        for (std::size_t formant = 0; formant < formantCount; ++formant)
            for (std::size_t i = 0; i < n; ++i)
            {
                const float centre = static_cast<float>(fastmath::expInRange(logCentre[formant][i])) * c.shiftRatio;
                const BandPassDesign d = designBandPass(centre, c.q, c.rate);
                b0[formant][i] = d.b0;
                a1[formant][i] = d.a1;
                a2[formant][i] = d.a2;
            }
        for (std::size_t i = 0; i < n; ++i)
        {
            const DoublePair x = widened(dry.left[i], dry.right[i]);
            float sumL = 0.0f, sumR = 0.0f;
            for (std::size_t formant = 0; formant < formantCount; ++formant)
            {
                const DoublePair band =
                    state.formants[formant].process(x, { b0[formant][i], a1[formant][i], a2[formant][i] });
                sumL += firstAsFloat(band) * Jorlex::weights[formant];
                sumR += secondAsFloat(band) * Jorlex::weights[formant];
            }
            chunk.left[i] = mixed(dry.left[i], sumL * c.gain, c.mix);
            chunk.right[i] = mixed(dry.right[i], sumR * c.gain, c.mix);
        }
    }
    state.phase = lfoPhase;
}

HALVO_WIDE_BUILD void glideWide(const Jorlex::Controls& c, Jorlex::State& state, Span span) noexcept
{
    glide(c, state, span);
}

void glideBaseline(const Jorlex::Controls& c, Jorlex::State& state, Span span) noexcept
{
    glide(c, state, span);
}
} // namespace

Jorlex::Jorlex() noexcept : loop(widestBuild<Loop>(glideWide, glideBaseline))
{
    for (std::size_t v = 0; v < vowelCount; ++v)
        for (std::size_t n = 0; n < formantCount; ++n)
            logCentres[v][n] = std::log(vowels[v][n]);
}

void Jorlex::useBaselineBuild() noexcept
{
    loop = glideBaseline;
}

void Jorlex::prepare(double rateHz) noexcept
{
    sampleRate = rateHz;
    state = {};
}

void Jorlex::process(const float* p, Span span) noexcept
{
    // Q within the design rules' limits, once per span (the centre plays no part in them).
    const Controls controls { p[vowel] + p[morph],
                              p[depth],
                              limitBiquadRequest(BiquadKind::bandPass, 0.0, p[resonance], 0.0, sampleRate).q,
                              static_cast<float>(fastmath::exp2(static_cast<double>(p[shift]) / 12.0)),
                              twoPi * static_cast<double>(p[rate]) / sampleRate,
                              outputGains.at(p[output]),
                              p[mix] * 0.01f,
                              sampleRate,
                              logCentres };
    loop(controls, state, span);
}
} // namespace duzazederu::dynamics
