#include "DynamicsEngine.h"

#include "GainComputer.h"

#include <algorithm>
#include <cmath>

// Pestrel, catalog id 8: a split-band de-esser. A band-pass at "frequency" with Q "width" feeds a fixed 8:1
// compressor (6 dB knee) whose reduction, at most "range", is taken out of the band alone:
// y = x - (1 - g(-GR)) band. "listen" crossfades to the unattenuated band.
namespace duzazederu
{
namespace
{
constexpr float slope = 0.875f; // 8:1
constexpr float kneeWidth = 6.0f;
constexpr float attackMs = 0.25f;
// Slots 0 and 1: the band-pass, left and right.
constexpr std::size_t bandPair = 0;
} // namespace

void DynamicsEngine::pestrel(const float* p, dynamics::Span span) noexcept
{
    using namespace dynamics;
    const GainCurve curve { p[1], slope, kneeWidth };
    const float range = p[2];
    const float listen = p[3];
    const float attack = coefficientFor(0, attackMs);
    const float release = coefficientFor(1, p[5]);
    const float mix = p[6] * 0.01f;
    designPair(bandPair, BiquadKind::bandPass, p[0], p[4], 0.0);

    const auto reductionFor = [=](float envelope) { return std::min(curve.reductionAt(envelope), range); };

    // envelope 0: the band's level follower.
    float envelope = envelopes[0];
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk bandL, bandR, level;
        for (std::size_t i = 0; i < n; ++i)
        {
            const StereoPair band = filterPair(bandPair, dry.left[i], dry.right[i]);
            bandL[i] = band.left;
            bandR[i] = band.right;
            const float bandPeak = stereoPeak(band.left, band.right);
            followFlushed(envelope, bandPeak, attackOrRelease(bandPeak, envelope, attack, release));
            level[i] = envelope;
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            const float cut = 1.0f - decibelsToGain(-reductionFor(level[i]));
            const float yL = dry.left[i] - cut * bandL[i];
            const float yR = dry.right[i] - cut * bandR[i];
            const float wetL = yL + (bandL[i] - yL) * listen;
            const float wetR = yR + (bandR[i] - yR) * listen;
            chunk.left[i] = mixed(dry.left[i], wetL, mix);
            chunk.right[i] = mixed(dry.right[i], wetR, mix);
        }
    }
    envelopes[0] = envelope;
    setReduction(reductionFor(envelope));
}
} // namespace duzazederu
