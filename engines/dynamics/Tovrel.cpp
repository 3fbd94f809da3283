#include "DynamicsEngine.h"

#include "engines/common/FastMath.h"

#include <algorithm>
#include <cmath>

// Tovrel, catalog id 2: a feedback compressor. Its detector reads the previous frame's gain-reduced peak
// against a fixed -18 dB threshold that "input" drives into; reduction (ratio - 1)(-18 - level) dB, at most
// 72 dB. A tanh stage, tanh(1.8 y) / 1.8, is blended in by "colour".
namespace duzazederu
{
namespace
{
constexpr float threshold = -18.0f;
constexpr float deepestReduction = 72.0f;
constexpr float ironDrive = 1.8f;

// y blended towards tanh(1.8 y) / 1.8 by amount, in float.
float iron(float y, float amount) noexcept
{
    const float saturated = fastmath::lanes::tanh(ironDrive * y) / ironDrive;
    return y + (saturated - y) * amount;
}
} // namespace

void DynamicsEngine::tovrel(const float* p, dynamics::Span span) noexcept
{
    using namespace dynamics;
    const float drive = gainFor(0, p[0]);
    const float attack = coefficientFor(0, p[1]);
    const float release = coefficientFor(1, p[2]);
    const float ratio = p[3];
    const float makeup = gainFor(1, p[4]);
    const float colour = p[5];
    const float mix = p[6] * 0.01f;

    // The reduction for the follower's level in octaves of gain, negative, 0 below the threshold:
    // (ratio - 1)(threshold - levelDb(e)) dB is (ratio - 1)(threshold / 6.02 - log2 e) octaves. Staying in
    // octaves keeps the frame-to-frame loop through the detector short. Below the threshold nothing depends
    // on the level, so levelDb's floor at -240 dB has nothing to do, and the held range needs no checks in 2^x.
    const double slope = static_cast<double>(ratio) - 1.0;
    const double thresholdOctaves = threshold * octavesPerDecibel;
    const double deepestOctaves = deepestReduction * octavesPerDecibel;
    const auto reductionOctaves = [=](float envelope) {
        return std::max(std::min((thresholdOctaves - fastmath::log2OfFloat(envelope)) * slope, 0.0), -deepestOctaves);
    };

    // envelope 0: the level follower on the fed-back peak.
    float envelope = envelopes[0];
    float fedBack = feedbackLevel;
    forEachChunk(span, [&](Span chunk) {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk yL, yR;
        for (std::size_t i = 0; i < n; ++i)
        {
            followFlushed(envelope, fedBack, attackOrRelease(fedBack, envelope, attack, release));
            const auto reductionGain = static_cast<float>(fastmath::exp2InRange(reductionOctaves(envelope)));
            yL[i] = dry.left[i] * drive * reductionGain;
            yR[i] = dry.right[i] * drive * reductionGain;
            fedBack = stereoPeak(yL[i], yR[i]);
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            chunk.left[i] = mixed(dry.left[i], iron(yL[i], colour) * makeup, mix);
            chunk.right[i] = mixed(dry.right[i], iron(yR[i], colour) * makeup, mix);
        }
    });
    envelopes[0] = envelope;
    feedbackLevel = fedBack;
    setReduction(static_cast<float>(-reductionOctaves(envelope) * decibelsPerOctave));
}
} // namespace duzazederu
