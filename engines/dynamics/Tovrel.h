#pragma once

#include "ControlCaches.h"
#include "LoopBuilds.h"
#include "ProductFrame.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace duzazederu::dynamics
{
// A feedback compressor. Its detector reads the previous frame's gain-reduced peak against a fixed -18 dB
// threshold that "input" drives into; reduction (ratio - 1)(-18 - level) dB, at most 72 dB. A tanh stage,
// tanh(1.8 y) / 1.8, is blended in by "colour".
// Two guards keep the loop tame. Its attack step is at most 1 / ratio per frame, where the loop settles without
// ringing (a larger step overshoots and swings at high ratios). And since the detector only hears a transient
// one frame after it passed, the reduction is at least the static curve's, (1 - 1/ratio)(L + 18) dB for the
// driven input's peak L (held, falling at the release pace), less 3 dB: a transient comes out at most 3 dB
// over the curve, however slow the attack and however hard "input" drives.
class Tovrel
{
public:
    static constexpr std::int32_t catalogId = 2;
    enum Slot : std::size_t
    {
        input,
        attack,
        release,
        ratio,
        output,
        colour,
        mix
    };
    static constexpr const char* parameterIds[] = { "input", "attack", "release", "ratio", "output", "colour", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Tovrel's slots follow its catalog row");

    // What the compressing loop reads, derived from the controls once per span.
    struct Detector;
    struct Output;
    // What the loop carries from span to span: the level follower, the previous frame's gain-reduced peak it
    // follows, and the held peak of the driven input.
    struct LoopState
    {
        float envelope = 0.0f;
        float fedBack = 0.0f;
        float inputPeak = 0.0f;
    };
    using Loop = void (*)(const Detector&, const Output&, Span, LoopState&) noexcept;

    Tovrel() noexcept;

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return meter; }

    void useBaselineBuild() noexcept { loops.useBaseline(); }

private:
    LoopBuilds<Loop> loops;
    double rate = fallbackRate;
    LoopState state;
    DecibelGainCache inputGains;
    FollowerCoefficientCache attackCoefficients;
    FollowerCoefficientCache releaseCoefficients;
    DecibelGainCache makeupGains;
    // Per release step and ratio, the held input peak's release step.
    LastValueCache<std::pair<float, double>, float> inputReleases;
    Meters meter;
};
} // namespace duzazederu::dynamics
