#include "Nirvel.h"

#include "Ballistics.h"
#include "Chunks.h"
#include "Decibels.h"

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
    const float thresholdDb = p[threshold];
    const float ranges[bandCount] = { p[range1], p[range2], p[range3], p[range4] };

    std::array<float, bandCount> levels = envelopes;
    std::array<float, bandCount> gains = meter.bands;
    const float mixAmount = p[mix] * 0.01f;
    // Band by band over a chunk: the detector and follower give the bell's gain frame by frame, then the bell
    // runs on the output of the bell before it.
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk wetL = dry.left;
        Chunk wetR = dry.right;
        for (std::size_t k = 0; k < bandCount; ++k)
        {
            Chunk bandGains;
            for (std::size_t i = 0; i < n; ++i)
            {
                const StereoPair band = detectors[k].process(dry.left[i], dry.right[i]);
                const float peak = stereoPeak(band.left, band.right);
                followFlushed(levels[k], peak, attackOrRelease(peak, levels[k], attack, release));
                const float amount = std::clamp((levelDb(levels[k]) - thresholdDb) / fullRangeDb, 0.0f, 1.0f);
                bandGains[i] = amount * ranges[k];
            }
            for (std::size_t i = 0; i < n; ++i)
            {
                bells[k].setGain(bandGains[i]);
                const StereoPair y = bells[k].process({ wetL[i], wetR[i] });
                wetL[i] = y.left;
                wetR[i] = y.right;
            }
            gains[k] = bandGains[n - 1];
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            chunk.left[i] = mixed(dry.left[i], wetL[i], mixAmount);
            chunk.right[i] = mixed(dry.right[i], wetR[i], mixAmount);
        }
    }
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
