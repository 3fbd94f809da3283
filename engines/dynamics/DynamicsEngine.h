#pragma once

#include "Ballistics.h"
#include "Decibels.h"
#include "PeakTree.h"
#include "ThreeBandSplit.h"
#include "engines/common/EngineContract.h"
#include "engines/common/Biquad.h"
#include "engines/common/InputGuard.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/ParameterIntake.h"
#include "catalog/Catalog.h"
#include "engines/common/StereoPair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu
{
namespace dynamics
{
// A span of stereo frames that a product processes in place.
struct Span
{
    float* left;
    float* right;
    std::int32_t frames;
};

// The pair's peak, max(|l|, |r|).
inline float stereoPeak(float l, float r) noexcept
{
    return std::max(std::fabs(l), std::fabs(r));
}

// The output tail: dry + (wet - dry) mix.
inline float mixed(float dry, float wet, float mix) noexcept
{
    return dry + (wet - dry) * mix;
}

// Frames a product works on together: each of its stages runs over a chunk before the next, so that the
// stages without feedback take several frames side by side and only the followers and filters go one frame
// at a time.
constexpr std::int32_t chunkFrames = 64;
using Chunk = std::array<float, chunkFrames>;

// A chunk's input pair, non-finite samples as 0.
struct DryChunk
{
    explicit DryChunk(Span chunk) noexcept
    {
        for (std::size_t i = 0; i < static_cast<std::size_t>(chunk.frames); ++i)
        {
            left[i] = guardInput(chunk.left[i]);
            right[i] = guardInput(chunk.right[i]);
        }
    }

    Chunk left;
    Chunk right;
};

// The span in consecutive pieces of at most chunkFrames frames: for (const Span chunk : chunksOf(span)).
class ChunkRange
{
public:
    struct Iterator
    {
        Span span;
        std::int32_t first;

        Span operator*() const noexcept
        {
            return { span.left + first, span.right + first, std::min(chunkFrames, span.frames - first) };
        }
        Iterator& operator++() noexcept
        {
            first += chunkFrames;
            return *this;
        }
        bool operator!=(const Iterator& end) const noexcept { return first < end.first; }
    };

    explicit ChunkRange(Span whole) noexcept : span(whole) {}
    Iterator begin() const noexcept { return { span, 0 }; }
    Iterator end() const noexcept { return { span, span.frames }; }

private:
    Span span;
};

inline ChunkRange chunksOf(Span span) noexcept
{
    return ChunkRange(span);
}
} // namespace dynamics

// The dynamics and equaliser family, catalog ids below 21. Every frame: parameter intake (clamped to
// range, defaults for non-finite or missing values), input guard, the product, then
// out = dry + (wet - dry) * mix and gain reduction = max(meter, 0). A span of frames shares one set of
// values, so the intake and what the products derive from the values run once per span.
class DynamicsEngine
{
public:
    static constexpr EngineContract contract { true, true, false, false };
    static constexpr std::size_t biquadSlotCount = 32;

    explicit DynamicsEngine(std::int32_t catalogId);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    // values is absent or, like the Processor's array, holds maxParameters floats of which the first
    // parameter-count ones are the controls in descriptor order (the rest are read but never used).
    // frames is at least 1.
    void processBlock(float* left, float* right, std::int32_t frames, const float* values) noexcept;
    void process(float* left, float* right, const float* values) noexcept { processBlock(left, right, 1, values); }

    float bandReduction(std::int32_t band) const noexcept;
    std::int32_t latencySamples() const noexcept { return latency; }
    float gainReduction() const noexcept { return reduction; }

    double sampleRate() const noexcept { return rate; }

    // Runs the loops built for the baseline processor even where those for fused multiply-add could run, so
    // that both builds can be heard side by side on one machine.
    void useBaselineBuild() noexcept { fusedMultiplyAdd = false; }

private:
    void resetSignalState() noexcept;
    void forgetDerivedValues() noexcept;

    // The products, one per file. p holds the span's parameter values in descriptor order. Each derives what
    // it needs from the values once, runs the span (frame by frame where a stage feeds back, a chunk of frames
    // at a time elsewhere) and then sets the meter from its state after the last frame.
    void tovrel(const float* p, dynamics::Span span) noexcept;
    void quendra(const float* p, dynamics::Span span) noexcept;
    void marvisk(const float* p, dynamics::Span span) noexcept;
    void zeltane(const float* p, dynamics::Span span) noexcept;
    void brunact(const float* p, dynamics::Span span) noexcept;
    void olvidra(const float* p, dynamics::Span span) noexcept;
    void pestrel(const float* p, dynamics::Span span) noexcept;
    void skelda(const float* p, dynamics::Span span) noexcept;
    // The lookahead limiter writes its outputs itself.
    void yrvane(const float* p, dynamics::Span span) noexcept;

    // For a product that goes frame by frame throughout: wet(l, r) gives a frame's wet pair from its guarded
    // dry pair; out = dry + (wet - dry) mix. Products keep their float states in locals across the span (the
    // outputs are floats too, so states left in members would be stored and read back every frame).
    template <typename Wet>
    static void runFrames(dynamics::Span span, float mix, Wet&& wet) noexcept
    {
        for (std::int32_t i = 0; i < span.frames; ++i)
        {
            const float l = guardInput(span.left[i]);
            const float r = guardInput(span.right[i]);
            const StereoPair y = wet(l, r);
            span.left[i] = dynamics::mixed(l, y.left, mix);
            span.right[i] = dynamics::mixed(r, y.right, mix);
        }
    }

    void setReduction(float meter) noexcept { reduction = meter > 0.0f ? meter : 0.0f; }

    // A stereo pair k of biquad slots (2k left, 2k + 1 right), both designed with one request: the right
    // slot takes the left one's design whenever that changes.
    void designPair(std::size_t pair, BiquadKind kind, double frequency, double q, double gainDb) noexcept
    {
        if (biquads[2 * pair].design(kind, frequency, q, gainDb, rate))
            biquads[2 * pair + 1].copyDesign(biquads[2 * pair]);
    }

    StereoPair filterPair(std::size_t pair, float l, float r) noexcept
    {
        return { biquads[2 * pair].process(l), biquads[2 * pair + 1].process(r) };
    }

    // Values derived from a control through the cache slot a product keeps for it; which product uses
    // which slot is noted at the product.
    float coefficientFor(std::size_t slot, float timeMs) noexcept
    {
        return followerCoefficients[slot].get(timeMs,
                                              [this](float t) { return dynamics::followerCoefficient(t, rate); });
    }

    float gainFor(std::size_t slot, float decibels) noexcept
    {
        return decibelGains[slot].get(decibels, dynamics::decibelsToGain);
    }

    float crossoverFor(std::size_t slot, float cornerHz) noexcept
    {
        return crossoverCoefficients[slot].get(cornerHz,
                                               [this](float fc) { return dynamics::crossoverCoefficient(fc, rate); });
    }

    std::int32_t catalogId;
    // Whether the loops built for fused multiply-add run here.
    bool fusedMultiplyAdd;

    double rate = 44100.0;
    std::int32_t latency = 0;
    float reduction = 0.0f;
    std::array<float, 4> bandValues {};

    std::array<BiquadSlot, biquadSlotCount> biquads {};
    // Level followers and reduction states; which product uses which is noted at the product.
    std::array<float, 4> envelopes {};
    // Olvidra's gate gain, Yrvane's limiter gain.
    float gain = 1.0f;
    // Tovrel's detector input: the gain-reduced peak of the previous frame.
    float feedbackLevel = 0.0f;
    // Olvidra's gate.
    bool gateOpen = false;
    std::int32_t holdCounter = 0;
    // Skelda's one-pole crossovers: low left, mid left, low right, mid right.
    std::array<float, 4> crossoverMemories {};
    // Marvisk's warmth stage per channel: the previous gain-reduced sample and the output smoother.
    std::array<float, 2> previousSamples {};
    std::array<double, 2> outputSmoothers {};

    // Yrvane: the delay line of latency + 1 frames, the maximum tree over its frame peaks, and the write
    // position (the count of frames since prepare, modulo the line length).
    std::vector<StereoPair> limiterDelay;
    dynamics::PeakTree peakTree;
    std::size_t limiterWriteIndex = 0;
    // The window w for the "lookahead" control.
    LastValueCache<float, std::size_t> lookaheadWindow;

    // Values derived from controls, recomputed only when their control moves (or the rate, at prepare).
    std::array<LastValueCache<float, float>, 4> followerCoefficients;
    std::array<LastValueCache<float, float>, 2> decibelGains;
    LastValueCache<float, float> balanceGain;
    std::array<LastValueCache<float, float>, 2> crossoverCoefficients;

    // Last, after the per-sample state: its arrays are read only when a control moves.
    ParameterIntake parameters;
};
} // namespace duzazederu
