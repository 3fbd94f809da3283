#include "Pestrel.h"

#include "ChunkFollower.h"
#include "Chunks.h"
#include "GainComputer.h"
#include "engines/common/WideBuild.h"

#include <algorithm>

namespace duzazederu::dynamics
{
namespace
{
constexpr float slope = 0.875f; // 8:1
constexpr float kneeWidth = 6.0f;
constexpr float attackMs = 0.25f;
} // namespace

// What the band's cut reads besides the chunk: the curve, the range and the two blends.
struct Pestrel::Cut
{
    GainCurve curve;
    float rangeDb;
    float listen;
    float mix;

    float reductionFor(float level) const noexcept { return std::min(curve.reductionAt(level), rangeDb); }
};

namespace
{
// The band's cut from the follower's levels, frames side by side: y = x - (1 - g(-GR)) band, crossfaded to
// the band by "listen", then the mix.
HALVO_INLINE_INTO_BOTH_WIDTHS void cut(const Pestrel::Cut& c, const Pestrel::Band& band, Span chunk) noexcept
{
    for (std::size_t i = 0; i < static_cast<std::size_t>(chunk.frames); ++i)
    {
        const float cutGain = 1.0f - decibelsToGain(-c.reductionFor(band.levels[i]));
        const float yL = band.dry.left[i] - cutGain * band.left[i];
        const float yR = band.dry.right[i] - cutGain * band.right[i];
        const float wetL = yL + (band.left[i] - yL) * c.listen;
        const float wetR = yR + (band.right[i] - yR) * c.listen;
        chunk.left[i] = mixed(band.dry.left[i], wetL, c.mix);
        chunk.right[i] = mixed(band.dry.right[i], wetR, c.mix);
    }
}

HALVO_WIDE_BUILD void cutWide(const Pestrel::Cut& c, const Pestrel::Band& band, Span chunk) noexcept
{
    cut(c, band, chunk);
}

void cutBaseline(const Pestrel::Cut& c, const Pestrel::Band& band, Span chunk) noexcept
{
    cut(c, band, chunk);
}
} // namespace

Pestrel::Pestrel() noexcept : cutLoop(widestBuild<CutLoop>(cutWide, cutBaseline)) {}

void Pestrel::useBaselineBuild() noexcept
{
    cutLoop = cutBaseline;
}

void Pestrel::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    bandFilter = {};
    envelope = 0.0f;
    meter = {};
}

void Pestrel::process(const float* p, Span span) noexcept
{
    const Cut c { { p[threshold], slope, kneeWidth }, p[range], p[listen], p[mix] * 0.01f };
    const float attackCoefficient = attackCoefficients.at(attackMs, rate);
    const float releaseCoefficient = releaseCoefficients.at(p[release], rate);
    bandFilter.design(BiquadKind::bandPass, p[frequency], p[width], 0.0, rate);

    float level = envelope;
    PairedSection filter = bandFilter.paired();
    for (const Span chunk : chunksOf(span))
    {
        Band band(chunk);
        followOverChunk(level, attackCoefficient, releaseCoefficient, static_cast<std::size_t>(chunk.frames),
                        band.levels, [&](std::size_t i) {
                            const DoublePair y = filter.step(widened(band.dry.left[i], band.dry.right[i]));
                            band.left[i] = firstAsFloat(y);
                            band.right[i] = secondAsFloat(y);
                            return stereoPeak(band.left[i], band.right[i]);
                        });
        cutLoop(c, band, chunk);
    }
    bandFilter.keep(filter);
    envelope = level;
    meter.reduction = c.reductionFor(level);
}
} // namespace duzazederu::dynamics
