#include "Tovrel.h"

#include "Ballistics.h"
#include "Chunks.h"
#include "Decibels.h"
#include "engines/common/FastMath.h"
#include "engines/common/FusedMultiplyAdd.h"
#include "engines/common/TabledOctaves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace duzazederu::dynamics
{
namespace
{
constexpr float threshold = -18.0f;
constexpr float deepestReduction = 72.0f;
// How far a transient may come out above the static curve.
constexpr float overshootAllowance = 3.0f;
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
// The floor the driven input's peak sets works the same way, with the static curve's slope 1 - 1/ratio.
struct Tovrel::Detector
{
    float drive;
    float attack;
    float release;
    // The held input peak falls ratio times as fast in dB as the level follower, so that after a loud passage
    // the floor stays under the follower's own release instead of holding the reduction.
    float inputRelease;
    double slope;
    double curveSlope;

    static constexpr double thresholdOctaves = threshold * octavesPerDecibel;

    // The follower's reduction and the floor's, before the choice between them.
    double followedOctaves(float level) const noexcept
    {
        return (thresholdOctaves - fastmath::tabled::log2(level)) * slope;
    }
    double floorOctaves(float inputPeak) const noexcept
    {
        constexpr double allowanceOctaves = overshootAllowance * octavesPerDecibel;
        return (thresholdOctaves - fastmath::tabled::log2(inputPeak)) * curveSlope + allowanceOctaves;
    }

    // The chosen reduction, none above the threshold and at most the deepest.
    static double limited(double octaves) noexcept
    {
        constexpr double deepestOctaves = deepestReduction * octavesPerDecibel;
        return std::max(std::min(octaves, 0.0), -deepestOctaves);
    }

    // The deeper of the two, the follower's where they tie.
    double reductionOctaves(float level, float inputPeak) const noexcept
    {
        const double followed = followedOctaves(level);
        const double floor = floorOctaves(inputPeak);
        return limited(floor < followed ? floor : followed);
    }

    // 2^reductionOctaves as the loop's gain, each choice in a branch of its own: the same value, but whichever
    // sets the reduction mostly keeps setting it from frame to frame, so the branch is predicted, and while
    // the floor sets it the next frame need not wait for the follower's logarithm.
    float reductionGain(float level, float inputPeak) const noexcept
    {
        const double followed = followedOctaves(level);
        const double floor = floorOctaves(inputPeak);
        if (floor < followed)
            return static_cast<float>(fastmath::tabled::exp2(limited(floor)));
        return static_cast<float>(fastmath::tabled::exp2(limited(followed)));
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
// followFlushed with attackOrRelease's coefficient, the same steps and the same result, but with the attack's
// and the release's step both taken before the choice between them: the choice then comes after the
// multiply-add instead of ahead of it on the frame-to-frame chain (the compiler makes it a branch, which the
// follower's long runs of release keep predicted).
HALVO_INLINE_INTO_EACH_BUILD void followPeak(float& level, float peak, float attack, float release) noexcept
{
    const float step =
        attackOrRelease(peak, level, onePoleStep(level, peak, attack), onePoleStep(level, peak, release));
    level = flushToZero(std::min(step, std::numeric_limits<float>::max()), flushThreshold1e25);
}

// The span, chunk by chunk: the detector loop (the follower on the fed-back peak, the reduction gain and the
// compressed pair), then the iron stage and the output tail several frames side by side.
HALVO_INLINE_INTO_EACH_BUILD void compress(const Tovrel::Detector& d, const Tovrel::Output& o, Span span,
                                           Tovrel::LoopState& state) noexcept
{
    // In locals, so that the loop keeps them in registers rather than storing them with every frame.
    float level = state.envelope;
    float peak = state.fedBack;
    float inputPeak = state.inputPeak;
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk yL, yR;
        for (std::size_t i = 0; i < n; ++i)
        {
            followPeak(level, peak, d.attack, d.release);
            const float driven = stereoPeak(dry.left[i], dry.right[i]) * d.drive;
            if (driven > inputPeak)
                inputPeak = driven;
            else
                followFlushed(inputPeak, driven, d.inputRelease);
            const float reductionGain = d.reductionGain(level, inputPeak);
            yL[i] = dry.left[i] * d.drive * reductionGain;
            yR[i] = dry.right[i] * d.drive * reductionGain;
            // stereoPeak(yL, yR) exactly: rounding is monotonic and the gain positive, so the louder driven
            // channel stays the louder one after the gain. One multiply on the loop instead of two and a max.
            peak = driven * reductionGain;
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            chunk.left[i] = mixed(dry.left[i], iron(yL[i], o.colour) * o.makeup, o.mix);
            chunk.right[i] = mixed(dry.right[i], iron(yR[i], o.colour) * o.makeup, o.mix);
        }
    }
    state = { level, peak, inputPeak };
}

HALVO_FMA_BUILD void compressFused(const Tovrel::Detector& d, const Tovrel::Output& o, Span span,
                                   Tovrel::LoopState& state) noexcept
{
    compress(d, o, span, state);
}

void compressPlain(const Tovrel::Detector& d, const Tovrel::Output& o, Span span, Tovrel::LoopState& state) noexcept
{
    compress(d, o, span, state);
}
} // namespace

Tovrel::Tovrel() noexcept : loops(compressFused, compressPlain)
{
    fastmath::tabled::prepareTables();
}

void Tovrel::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    state = {};
    meter = {};
}

void Tovrel::process(const float* p, Span span) noexcept
{
    const double r = p[ratio];
    const float releaseStep = releaseCoefficients.at(p[release], rate);
    const float inputRelease = inputReleases.get({ releaseStep, r }, [](const std::pair<float, double>& key) {
        return static_cast<float>(1.0 - std::pow(1.0 - static_cast<double>(key.first), key.second));
    });
    const Detector detector { inputGains.at(p[input]),
                              std::min(attackCoefficients.at(p[attack], rate), 1.0f / p[ratio]),
                              releaseStep,
                              inputRelease,
                              r - 1.0,
                              1.0 - 1.0 / r };
    const Output out { makeupGains.at(p[output]), p[colour], p[mix] * 0.01f };
    loops.chosenLoop()(detector, out, span, state);
    meter.reduction =
        static_cast<float>(-detector.reductionOctaves(state.envelope, state.inputPeak) * decibelsPerOctave);
}
} // namespace duzazederu::dynamics
