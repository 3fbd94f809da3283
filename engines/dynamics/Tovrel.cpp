#include "Tovrel.h"

#include "Ballistics.h"
#include "Chunks.h"
#include "Decibels.h"
#include "engines/common/FastMath.h"
#include "engines/common/FusedMultiplyAdd.h"
#include "engines/common/TabledOctaves.h"

#include <algorithm>
#include <cmath>

namespace duzazederu::dynamics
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
} // namespace

// The reduction for the follower's level in octaves of gain, negative, 0 below the threshold:
// (ratio - 1)(threshold - levelDb(e)) dB is (ratio - 1)(threshold / 6.02 - log2 e) octaves. Staying in octaves
// keeps the frame-to-frame loop through the detector short. Below the threshold nothing depends on the level,
// so levelDb's floor at -240 dB has nothing to do (the log2 of 0 reads -127). The logarithm and the power
// come from tables, whose lookups run beside the loop's arithmetic.
struct Tovrel::Detector
{
    float drive;
    float attack;
    float release;
    double slope;

    double reductionOctaves(float level) const noexcept
    {
        constexpr double thresholdOctaves = threshold * octavesPerDecibel;
        constexpr double deepestOctaves = deepestReduction * octavesPerDecibel;
        return std::max(std::min((thresholdOctaves - fastmath::tabled::log2(level)) * slope, 0.0), -deepestOctaves);
    }
};

// What a span's frames share besides the detector.
struct Tovrel::Output
{
    float makeup;
    float colour;
    float mix;
};

namespace
{
// The span, chunk by chunk: the detector loop (the follower on the fed-back peak, the reduction gain and the
// compressed pair), then the iron stage and the output tail several frames side by side.
HALVO_INLINE_INTO_EACH_BUILD void compress(const Tovrel::Detector& d, const Tovrel::Output& o, Span span,
                                           float& envelope, float& fedBack) noexcept
{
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

HALVO_FMA_BUILD void compressFused(const Tovrel::Detector& d, const Tovrel::Output& o, Span span, float& envelope,
                                   float& fedBack) noexcept
{
    compress(d, o, span, envelope, fedBack);
}

void compressPlain(const Tovrel::Detector& d, const Tovrel::Output& o, Span span, float& envelope,
                   float& fedBack) noexcept
{
    compress(d, o, span, envelope, fedBack);
}
} // namespace

Tovrel::Tovrel() noexcept : loops(compressFused, compressPlain)
{
    fastmath::tabled::prepareTables();
}

void Tovrel::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    envelope = 0.0f;
    fedBack = 0.0f;
    meter = {};
}

void Tovrel::process(const float* p, Span span) noexcept
{
    const Detector detector { inputGains.at(p[input]), attackCoefficients.at(p[attack], rate),
                              releaseCoefficients.at(p[release], rate), static_cast<double>(p[ratio]) - 1.0 };
    const Output out { makeupGains.at(p[output]), p[colour], p[mix] * 0.01f };
    loops.chosenLoop()(detector, out, span, envelope, fedBack);
    meter.reduction = static_cast<float>(-detector.reductionOctaves(envelope) * decibelsPerOctave);
}
} // namespace duzazederu::dynamics
