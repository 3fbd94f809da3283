#include "DynamicsEngine.h"

#include "GainComputer.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <cmath>

// Zeltane, catalog id 5: a heavy peak compressor for parallel use. "crush" sets the threshold
// -12 - 0.36 crush dB, the ratio 4 + 0.36 crush and a make-up of 0.24 crush dB; the compressed signal
// is saturated, tanh(1.5 x) / 1.5, and darkened by a low-pass at "tone" before "blend" mixes it with the dry.
namespace duzazederu
{
namespace
{
constexpr float kneeWidth = 3.0f;
constexpr float saturationDrive = 1.5f;
// Slots 0 and 1: the tone low-pass, left and right.
constexpr std::size_t tonePair = 0;
constexpr double butterworthQ = 0.707;
} // namespace

void DynamicsEngine::zeltane(const float* p, dynamics::Span span) noexcept
{
    using namespace dynamics;
    const float crush = p[0];
    const float attack = coefficientFor(0, p[1]);
    const float sustain = coefficientFor(1, p[2]);
    const float blend = p[3] * 0.01f;
    const float makeup = gainFor(0, p[5]);
    designPair(tonePair, BiquadKind::lowPass, p[4], butterworthQ, 0.0);

    const GainCurve curve { -12.0f - 0.36f * crush, ratioSlope(4.0f + 0.36f * crush), kneeWidth };

    // envelope 0: the peak follower.
    float envelope = envelopes[0];
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk level;
        for (std::size_t i = 0; i < n; ++i)
        {
            const float peak = stereoPeak(dry.left[i], dry.right[i]);
            followFlushed(envelope, peak, attackOrRelease(peak, envelope, attack, sustain));
            level[i] = envelope;
        }

        Chunk saturatedL, saturatedR;
        for (std::size_t i = 0; i < n; ++i)
        {
            const float compressorGain = decibelsToGain(0.24f * crush - curve.reductionAt(level[i]));
            saturatedL[i] = fastmath::lanes::tanh(saturationDrive * dry.left[i] * compressorGain) / saturationDrive;
            saturatedR[i] = fastmath::lanes::tanh(saturationDrive * dry.right[i] * compressorGain) / saturationDrive;
        }

        for (std::size_t i = 0; i < n; ++i)
        {
            const StereoPair filtered = filterPair(tonePair, saturatedL[i], saturatedR[i]);
            chunk.left[i] = mixed(dry.left[i], filtered.left * makeup, blend);
            chunk.right[i] = mixed(dry.right[i], filtered.right * makeup, blend);
        }
    }
    envelopes[0] = envelope;
    setReduction(curve.reductionAt(envelope));
}
} // namespace duzazederu
