#include "DynamicsEngine.h"

#include "engines/common/FastMath.h"
#include "engines/common/FusedMultiplyAdd.h"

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

// The reduction for the follower's level in octaves of gain, negative, 0 below the threshold:
// (ratio - 1)(threshold - levelDb(e)) dB is (ratio - 1)(threshold / 6.02 - log2 e) octaves. Staying in octaves
// keeps the frame-to-frame loop through the detector short. Below the threshold nothing depends on the level,
// so levelDb's floor at -240 dB has nothing to do, and the held range needs no checks in 2^x.
struct Detector
{
    float drive;
    float attack;
    float release;
    double slope;

    double reductionOctaves(float envelope) const noexcept
    {
        constexpr double thresholdOctaves = threshold * dynamics::octavesPerDecibel;
        constexpr double deepestOctaves = deepestReduction * dynamics::octavesPerDecibel;
        return std::max(std::min((thresholdOctaves - fastmath::log2OfFloat(envelope)) * slope, 0.0), -deepestOctaves);
    }
};

// The detector loop over a chunk: the follower on the fed-back peak, the reduction gain and the compressed pair.
HALVO_INLINE_INTO_EACH_BUILD void runDetector(const Detector& d, const dynamics::DryChunk& dry, std::size_t frames,
                                              float& envelope, float& fedBack, dynamics::Chunk& yL,
                                              dynamics::Chunk& yR) noexcept
{
    using namespace dynamics;
    // In locals, so that the loop keeps them in registers rather than storing them with every frame.
    float level = envelope;
    float peak = fedBack;
    for (std::size_t i = 0; i < frames; ++i)
    {
        followFlushed(level, peak, attackOrRelease(peak, level, d.attack, d.release));
        const auto reductionGain = static_cast<float>(fastmath::exp2InRange(d.reductionOctaves(level)));
        yL[i] = dry.left[i] * d.drive * reductionGain;
        yR[i] = dry.right[i] * d.drive * reductionGain;
        peak = stereoPeak(yL[i], yR[i]);
    }
    envelope = level;
    fedBack = peak;
}

HALVO_FMA_BUILD void runDetectorFused(const Detector& d, const dynamics::DryChunk& dry, std::size_t frames,
                                      float& envelope, float& fedBack, dynamics::Chunk& yL, dynamics::Chunk& yR) noexcept
{
    runDetector(d, dry, frames, envelope, fedBack, yL, yR);
}

void runDetectorPlain(const Detector& d, const dynamics::DryChunk& dry, std::size_t frames, float& envelope,
                      float& fedBack, dynamics::Chunk& yL, dynamics::Chunk& yR) noexcept
{
    runDetector(d, dry, frames, envelope, fedBack, yL, yR);
}
} // namespace

void DynamicsEngine::tovrel(const float* p, dynamics::Span span) noexcept
{
    using namespace dynamics;
    const Detector detector { gainFor(0, p[0]), coefficientFor(0, p[1]), coefficientFor(1, p[2]),
                              static_cast<double>(p[3]) - 1.0 };
    const float makeup = gainFor(1, p[4]);
    const float colour = p[5];
    const float mix = p[6] * 0.01f;
    const auto run = fusedMultiplyAdd ? runDetectorFused : runDetectorPlain;

    // envelope 0: the level follower on the fed-back peak.
    float envelope = envelopes[0];
    float fedBack = feedbackLevel;
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk yL, yR;
        run(detector, dry, n, envelope, fedBack, yL, yR);
        for (std::size_t i = 0; i < n; ++i)
        {
            chunk.left[i] = mixed(dry.left[i], iron(yL[i], colour) * makeup, mix);
            chunk.right[i] = mixed(dry.right[i], iron(yR[i], colour) * makeup, mix);
        }
    }
    envelopes[0] = envelope;
    feedbackLevel = fedBack;
    setReduction(static_cast<float>(-detector.reductionOctaves(envelope) * decibelsPerOctave));
}
} // namespace duzazederu
