#pragma once

#include "ControlCaches.h"
#include "ProductFrame.h"
#include "StereoBiquad.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// A heavy peak compressor for parallel use. "crush" sets the threshold -12 - 0.36 crush dB, the ratio
// 4 + 0.36 crush and a make-up of 0.24 crush dB; the compressed signal is saturated, tanh(1.5 x) / 1.5, and
// darkened by a low-pass at "tone" before "blend" mixes it with the dry.
class Zeltane
{
public:
    static constexpr std::int32_t catalogId = 5;
    enum Slot : std::size_t
    {
        crush,
        attack,
        sustain,
        blend,
        tone,
        output
    };
    static constexpr const char* parameterIds[] = { "crush", "attack", "sustain", "blend", "tone", "output" };
    static_assert(hasParameters(catalogId, parameterIds), "Zeltane's slots follow its catalog row");

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return meter; }

private:
    double rate = fallbackRate;
    // The peak follower, and the tone low-pass after the saturation.
    float envelope = 0.0f;
    StereoBiquad toneFilter;
    FollowerCoefficientCache attackCoefficients;
    FollowerCoefficientCache sustainCoefficients;
    DecibelGainCache outputGains;
    Meters meter;
};
} // namespace duzazederu::dynamics
