#include "Zeltane.h"

#include "ChunkFollower.h"
#include "Chunks.h"
#include "GainComputer.h"
#include "engines/common/FastMath.h"

namespace duzazederu::dynamics
{
namespace
{
constexpr float kneeWidth = 3.0f;
constexpr float saturationDrive = 1.5f;
constexpr double butterworthQ = 0.707;
} // namespace

void Zeltane::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    envelope = 0.0f;
    toneFilter = {};
    meter = {};
}

void Zeltane::process(const float* p, Span span) noexcept
{
    const float crushAmount = p[crush];
    const float attackCoefficient = attackCoefficients.at(p[attack], rate);
    const float sustainCoefficient = sustainCoefficients.at(p[sustain], rate);
    const float blendAmount = p[blend] * 0.01f;
    const float makeupGain = outputGains.at(p[output]);
    toneFilter.design(BiquadKind::lowPass, p[tone], butterworthQ, 0.0, rate);

    const GainCurve curve { -12.0f - 0.36f * crushAmount, ratioSlope(4.0f + 0.36f * crushAmount), kneeWidth };

    float level = envelope;
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk levels;
        followOverChunk(level, attackCoefficient, sustainCoefficient, n, levels,
                        [&](std::size_t i) { return stereoPeak(dry.left[i], dry.right[i]); });

        Chunk saturatedL, saturatedR;
        for (std::size_t i = 0; i < n; ++i)
        {
            const float compressorGain = decibelsToGain(0.24f * crushAmount - curve.reductionAt(levels[i]));
            saturatedL[i] = fastmath::lanes::tanh(saturationDrive * dry.left[i] * compressorGain) / saturationDrive;
            saturatedR[i] = fastmath::lanes::tanh(saturationDrive * dry.right[i] * compressorGain) / saturationDrive;
        }

        for (std::size_t i = 0; i < n; ++i)
        {
            const StereoPair filtered = toneFilter.process(saturatedL[i], saturatedR[i]);
            chunk.left[i] = mixed(dry.left[i], filtered.left * makeupGain, blendAmount);
            chunk.right[i] = mixed(dry.right[i], filtered.right * makeupGain, blendAmount);
        }
    }
    envelope = level;
    meter.reduction = curve.reductionAt(level);
}
} // namespace duzazederu::dynamics
