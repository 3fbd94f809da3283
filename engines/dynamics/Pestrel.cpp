#include "Pestrel.h"

#include "ChunkFollower.h"
#include "Chunks.h"
#include "GainComputer.h"

#include <algorithm>

namespace duzazederu::dynamics
{
namespace
{
constexpr float slope = 0.875f; // 8:1
constexpr float kneeWidth = 6.0f;
constexpr float attackMs = 0.25f;
} // namespace

void Pestrel::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    bandFilter = {};
    envelope = 0.0f;
    meter = {};
}

void Pestrel::process(const float* p, Span span) noexcept
{
    const GainCurve curve { p[threshold], slope, kneeWidth };
    const float rangeDb = p[range];
    const float listenAmount = p[listen];
    const float attackCoefficient = attackCoefficients.at(attackMs, rate);
    const float releaseCoefficient = releaseCoefficients.at(p[release], rate);
    const float mixAmount = p[mix] * 0.01f;
    bandFilter.design(BiquadKind::bandPass, p[frequency], p[width], 0.0, rate);

    const auto reductionFor = [=](float level) { return std::min(curve.reductionAt(level), rangeDb); };

    float level = envelope;
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk bandL, bandR, levels;
        followOverChunk(level, attackCoefficient, releaseCoefficient, n, levels, [&](std::size_t i) {
            const StereoPair band = bandFilter.process(dry.left[i], dry.right[i]);
            bandL[i] = band.left;
            bandR[i] = band.right;
            return stereoPeak(band.left, band.right);
        });
        for (std::size_t i = 0; i < n; ++i)
        {
            const float cut = 1.0f - decibelsToGain(-reductionFor(levels[i]));
            const float yL = dry.left[i] - cut * bandL[i];
            const float yR = dry.right[i] - cut * bandR[i];
            const float wetL = yL + (bandL[i] - yL) * listenAmount;
            const float wetR = yR + (bandR[i] - yR) * listenAmount;
            chunk.left[i] = mixed(dry.left[i], wetL, mixAmount);
            chunk.right[i] = mixed(dry.right[i], wetR, mixAmount);
        }
    }
    envelope = level;
    meter.reduction = reductionFor(level);
}
} // namespace duzazederu::dynamics
