#include "Quendra.h"

#include "ChunkFollower.h"
#include "Chunks.h"
#include "GainComputer.h"

namespace duzazederu::dynamics
{
namespace
{
constexpr double butterworthQ = 0.707;
} // namespace

void Quendra::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    envelope = 0.0f;
    sidechain = {};
    meter = {};
}

void Quendra::process(const float* p, Span span) noexcept
{
    const GainCurve curve { p[threshold], ratioSlope(p[ratio]), p[knee] };
    const float attackCoefficient = attackCoefficients.at(p[attack], rate);
    const float releaseCoefficient = releaseCoefficients.at(p[release], rate);
    const float makeupGain = makeupGains.at(p[makeup]);
    const float mixAmount = p[mix] * 0.01f;
    sidechain.design(BiquadKind::highPass, p[sc_hpf], butterworthQ, 0.0, rate);

    float level = envelope;
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk levels;
        followOverChunk(level, attackCoefficient, releaseCoefficient, n, levels, [&](std::size_t i) {
            const StereoPair filtered = sidechain.process(dry.left[i], dry.right[i]);
            return stereoPeak(filtered.left, filtered.right);
        });
        for (std::size_t i = 0; i < n; ++i)
        {
            const float reductionGain = decibelsToGain(-curve.reductionAt(levels[i]));
            chunk.left[i] = mixed(dry.left[i], dry.left[i] * reductionGain * makeupGain, mixAmount);
            chunk.right[i] = mixed(dry.right[i], dry.right[i] * reductionGain * makeupGain, mixAmount);
        }
    }
    envelope = level;
    meter.reduction = curve.reductionAt(level);
}
} // namespace duzazederu::dynamics
