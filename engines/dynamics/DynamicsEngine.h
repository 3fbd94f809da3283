#pragma once

#include "Ballistics.h"
#include "Biquad.h"
#include "Decibels.h"
#include "PeakTree.h"
#include "ThreeBandSplit.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/ParameterIntake.h"
#include "plugin/catalog/Descriptor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu
{
namespace dynamics
{
struct StereoSample
{
    float left;
    float right;
};

// What a product hands back to the frame: its wet pair, how much of it to mix in, and its meter in dB.
struct DynamicsFrame
{
    float left;
    float right;
    float mix;
    float meter;
};
} // namespace dynamics

// The dynamics and equaliser family, catalog ids below 21. One stereo frame per process call:
// parameter intake (clamped to range, defaults for non-finite or missing values), input guard, the
// product, then out = dry + (wet - dry) * mix and gain reduction = max(meter, 0).
class DynamicsEngine
{
public:
    static constexpr std::size_t biquadSlotCount = 32;

    explicit DynamicsEngine(std::int32_t catalogId);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    // values is absent or, like the Processor's array, holds maxParameters floats of which the first
    // parameter-count ones are the controls in descriptor order (the rest are read but never used).
    void process(float* left, float* right, const float* values) noexcept;

    float bandReduction(std::int32_t band) const noexcept;
    std::int32_t latencySamples() const noexcept { return latency; }
    float gainReduction() const noexcept { return reduction; }

    double sampleRate() const noexcept { return rate; }

private:
    void resetSignalState() noexcept;
    void forgetDerivedValues() noexcept;

    // The products, one per file. p holds the frame's parameter values in descriptor order; l and r are the
    // guarded dry pair.
    dynamics::DynamicsFrame tovrel(const float* p, float l, float r) noexcept;
    dynamics::DynamicsFrame quendra(const float* p, float l, float r) noexcept;
    dynamics::DynamicsFrame marvisk(const float* p, float l, float r) noexcept;
    dynamics::DynamicsFrame zeltane(const float* p, float l, float r) noexcept;
    dynamics::DynamicsFrame brunact(const float* p, float l, float r) noexcept;
    dynamics::DynamicsFrame olvidra(const float* p, float l, float r) noexcept;
    dynamics::DynamicsFrame pestrel(const float* p, float l, float r) noexcept;
    dynamics::DynamicsFrame skelda(const float* p, float l, float r) noexcept;
    // The lookahead limiter writes its outputs and the gain reduction itself.
    void yrvane(const float* p, float l, float r, float* left, float* right) noexcept;

    // A stereo pair k of biquad slots (2k left, 2k + 1 right), both designed with one request: the right
    // slot takes the left one's design whenever that changes.
    void designPair(std::size_t pair, BiquadKind kind, double frequency, double q, double gainDb) noexcept
    {
        if (biquads[2 * pair].design(kind, frequency, q, gainDb, rate))
            biquads[2 * pair + 1].copyDesign(biquads[2 * pair]);
    }

    dynamics::StereoSample filterPair(std::size_t pair, float l, float r) noexcept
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
    std::vector<dynamics::StereoSample> limiterDelay;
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
