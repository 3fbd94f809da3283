#include "DynamicsEngine.h"

#include "engines/common/FastMath.h"
#include "engines/common/FusedMultiplyAdd.h"
#include "engines/common/TabledOctaves.h"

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
HALVO_INLINE_INTO_EACH_BUILD float iron(float y, float amount) noexcept
{
    const float saturated = fastmath::lanes::tanh(ironDrive * y) / ironDrive;
    return y + (saturated - y) * amount;
}

// The reduction for the follower's level in octaves of gain, negative, 0 below the threshold:
// (ratio - 1)(threshold - levelDb(e)) dB is (ratio - 1)(threshold / 6.02 - log2 e) octaves. Staying in octaves
// keeps the frame-to-frame loop through the detector short. Below the threshold nothing depends on the level,
// so levelDb's floor at -240 dB has nothing to do (the log2 of 0 reads -127). The logarithm and the power
// come from tables, whose lookups run beside the loop's arithmetic.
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
        return std::max(std::min((thresholdOctaves - fastmath::tabled::log2(envelope)) * slope, 0.0), -deepestOctaves);
    }
};

// What a span's frames share besides the detector.
struct Output
{
    float makeup;
    float colour;
    float mix;
};

// The span, chunk by chunk: the detector loop (the follower on the fed-back peak, the reduction gain and the
// compressed pair), then the iron stage and the output tail several frames side by side. envelope and
// fedBack carry the detector from span to span.
HALVO_INLINE_INTO_EACH_BUILD void compress(const Detector& d, const Output& o, dynamics::Span span, float& envelope,
                                           float& fedBack) noexcept
{
    using namespace dynamics;
    // In locals, so that the loop keeps them in registers rather than storing them with every frame.
    float level = envelope;
    float peak = fedBack;
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk yL, yR;
        for (std::size_t i = 0; i < n; ++i)
        {
            followFlushed(level, peak, attackOrRelease(peak, level, d.attack, d.release));
            const auto reductionGain = static_cast<float>(fastmath::tabled::exp2(d.reductionOctaves(level)));
            yL[i] = dry.left[i] * d.drive * reductionGain;
            yR[i] = dry.right[i] * d.drive * reductionGain;
            peak = stereoPeak(yL[i], yR[i]);
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            chunk.left[i] = mixed(dry.left[i], iron(yL[i], o.colour) * o.makeup, o.mix);
            chunk.right[i] = mixed(dry.right[i], iron(yR[i], o.colour) * o.makeup, o.mix);
        }
    }
    envelope = level;
    fedBack = peak;
}

HALVO_FMA_BUILD void compressFused(const Detector& d, const Output& o, dynamics::Span span, float& envelope,
                                   float& fedBack) noexcept
{
    compress(d, o, span, envelope, fedBack);
}

void compressPlain(const Detector& d, const Output& o, dynamics::Span span, float& envelope, float& fedBack) noexcept
{
    compress(d, o, span, envelope, fedBack);
}
} // namespace

void DynamicsEngine::tovrel(const float* p, dynamics::Span span) noexcept
{
    using namespace dynamics;
    const Detector detector { gainFor(0, p[0]), coefficientFor(0, p[1]), coefficientFor(1, p[2]),
                              static_cast<double>(p[3]) - 1.0 };
    const Output output { gainFor(1, p[4]), p[5], p[6] * 0.01f };
    // envelope 0: the level follower on the fed-back peak.
    (fusedMultiplyAdd ? compressFused : compressPlain)(detector, output, span, envelopes[0], feedbackLevel);
    setReduction(static_cast<float>(-detector.reductionOctaves(envelopes[0]) * decibelsPerOctave));
}
} // namespace duzazederu
