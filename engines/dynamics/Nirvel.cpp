#include "Nirvel.h"

#include "Ballistics.h"
#include "Chunks.h"
#include "Decibels.h"
#include "engines/common/WideBuild.h"

#include <algorithm>

namespace duzazederu::dynamics
{
namespace
{
constexpr float attackMs = 5.0f;
constexpr float releaseMs = 100.0f;
// The level above the threshold at which a band reaches its full range.
constexpr float fullRangeDb = 18.0f;

ChainResponse bellsAt(const float* p, double sampleRate, const BandGains& gains) noexcept
{
    ChainResponse response(sampleRate, 1.0, p[Nirvel::mix] * 0.01f);
    for (std::size_t k = 0; k < Nirvel::bandCount; ++k)
        response.add(Nirvel::bell(p, k, gains[k], sampleRate));
    return response;
}
} // namespace

// Each band's gain from its follower's level, (levelDb - threshold) / 18 within 0..1 times the range, and the
// bell's amplitude for it: per band, several frames at once.
struct Nirvel::GainLaw
{
    float thresholdDb;
    std::array<float, bandCount> ranges;
};

namespace
{
// The chunk's levels in, the gains and amplitudes out. min(max(v, 0), 1) clamps exactly as std::clamp does,
// and lets the loops take several frames at once.
HALVO_INLINE_INTO_BOTH_WIDTHS void bandGainsFromLevels(const Nirvel::GainLaw& law, std::size_t frames,
                                                       Nirvel::BandChunks& band) noexcept
{
    for (std::size_t k = 0; k < Nirvel::bandCount; ++k)
        for (std::size_t i = 0; i < frames; ++i)
        {
            const float amount =
                std::min(std::max((levelDb(band.gains[k][i]) - law.thresholdDb) / fullRangeDb, 0.0f), 1.0f);
            band.gains[k][i] = amount * law.ranges[k];
        }
    for (std::size_t k = 0; k < Nirvel::bandCount; ++k)
        for (std::size_t i = 0; i < frames; ++i)
            band.amplitudes[k][i] = DynamicBell::amplitudeOf(band.gains[k][i]);
}

HALVO_WIDE_BUILD void bandGainsWide(const Nirvel::GainLaw& law, std::size_t frames, Nirvel::BandChunks& band) noexcept
{
    bandGainsFromLevels(law, frames, band);
}

void bandGainsBaseline(const Nirvel::GainLaw& law, std::size_t frames, Nirvel::BandChunks& band) noexcept
{
    bandGainsFromLevels(law, frames, band);
}
} // namespace

Nirvel::Nirvel() noexcept : gainLoop(widestBuild<GainLoop>(bandGainsWide, bandGainsBaseline)) {}

void Nirvel::useBaselineBuild() noexcept
{
    gainLoop = bandGainsBaseline;
}

void Nirvel::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    detectors = {};
    bells = {};
    envelopes.fill(0.0f);
    meter = {};
}

void Nirvel::process(const float* p, Span span) noexcept
{
    for (std::size_t k = 0; k < bandCount; ++k)
    {
        const BiquadRequest d = detector(p, k, rate);
        detectors[k].design(d.kind, d.frequency, d.q, d.gainDb, d.sampleRate);
        bells[k].tune(bell(p, k, 0.0f, rate));
    }
    const float attack = attackCoefficients.at(attackMs, rate);
    const float release = releaseCoefficients.at(releaseMs, rate);
    const GainLaw law { p[threshold], { p[range1], p[range2], p[range3], p[range4] } };

    std::array<float, bandCount> levels = envelopes;
    std::array<float, bandCount> gains = meter.bands;
    const float mixAmount = p[mix] * 0.01f;
    std::array<PairedSection, bandCount> listening;
    for (std::size_t k = 0; k < bandCount; ++k)
        listening[k] = detectors[k].paired();
    // Over a chunk: the four detectors and followers side by side, frame by frame, so that each band's
    // feedback loops overlap with the other bands' instead of waiting for them; each band's gains from its
    // levels, several frames at once; then the bells, each on the float output of the one before, with their
    // gains of the frame.
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        BandChunks gainsOf;
        std::array<Chunk, bandCount>& bandGains = gainsOf.gains;
        for (std::size_t i = 0; i < n; ++i)
        {
            const DoublePair x = widened(dry.left[i], dry.right[i]);
            for (std::size_t k = 0; k < bandCount; ++k)
            {
                const DoublePair band = listening[k].step(x);
                const float peak = stereoPeak(firstAsFloat(band), secondAsFloat(band));
                followFlushed(levels[k], peak, attackOrRelease(peak, levels[k], attack, release));
                bandGains[k][i] = levels[k];
            }
        }
        gainLoop(law, n, gainsOf);
        for (std::size_t i = 0; i < n; ++i)
        {
            DoublePair y = widened(dry.left[i], dry.right[i]);
            for (std::size_t k = 0; k < bandCount; ++k)
            {
                bells[k].setGain(bandGains[k][i], gainsOf.amplitudes[k][i]);
                y = roundedToFloat(bells[k].process(y));
            }
            chunk.left[i] = mixed(dry.left[i], firstAsFloat(y), mixAmount);
            chunk.right[i] = mixed(dry.right[i], secondAsFloat(y), mixAmount);
        }
        for (std::size_t k = 0; k < bandCount; ++k)
            gains[k] = bandGains[k][n - 1];
    }
    for (std::size_t k = 0; k < bandCount; ++k)
        detectors[k].keep(listening[k]);
    envelopes = levels;
    meter.bands = gains;
    meter.reduction = std::max({ 0.0f, -gains[0], -gains[1], -gains[2], -gains[3] });
}

ResponseCurves Nirvel::response(const float* p, double sampleRate, const BandGains& bandGains) noexcept
{
    return {
        { bellsAt(p, sampleRate, { p[range1], p[range2], p[range3], p[range4] }), bellsAt(p, sampleRate, bandGains) }, 2
    };
}
} // namespace duzazederu::dynamics
