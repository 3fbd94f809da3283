#pragma once

#include "ControlCaches.h"
#include "LoopBuilds.h"
#include "ProductFrame.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// A feedback compressor. Its detector reads the previous frame's gain-reduced peak against a fixed -18 dB
// threshold that "input" drives into; reduction (ratio - 1)(-18 - level) dB, at most 72 dB. A tanh stage,
// tanh(1.8 y) / 1.8, is blended in by "colour".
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
    // The loop over a span; envelope and fedBack carry the detector from span to span.
    using Loop = void (*)(const Detector&, const Output&, Span, float& envelope, float& fedBack) noexcept;

    Tovrel() noexcept;

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return meter; }

    void useBaselineBuild() noexcept { loops.useBaseline(); }

private:
    LoopBuilds<Loop> loops;
    double rate = fallbackRate;
    // The level follower on the fed-back peak, and that peak: the previous frame's gain-reduced peak.
    float envelope = 0.0f;
    float fedBack = 0.0f;
    DecibelGainCache inputGains;
    FollowerCoefficientCache attackCoefficients;
    FollowerCoefficientCache releaseCoefficients;
    DecibelGainCache makeupGains;
    Meters meter;
};
} // namespace duzazederu::dynamics
