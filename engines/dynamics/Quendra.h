#pragma once

#include "ControlCaches.h"
#include "ProductFrame.h"
#include "StereoBiquad.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// A feed-forward bus compressor. The detector follows the stereo-linked peak of the input through a
// high-pass at "sc_hpf"; the soft-knee reduction GR(level - threshold) and the make-up apply to the
// unfiltered input.
class Quendra
{
public:
    static constexpr std::int32_t catalogId = 3;
    enum Slot : std::size_t
    {
        threshold,
        ratio,
        attack,
        release,
        sc_hpf,
        knee,
        makeup,
        mix
    };
    static constexpr const char* parameterIds[] = { "threshold", "ratio", "attack", "release",
                                                    "sc_hpf",    "knee",  "makeup", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Quendra's slots follow its catalog row");

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return meter; }

private:
    double rate = fallbackRate;
    // The level follower and the sidechain high-pass before it.
    float envelope = 0.0f;
    StereoBiquad sidechain;
    FollowerCoefficientCache attackCoefficients;
    FollowerCoefficientCache releaseCoefficients;
    DecibelGainCache makeupGains;
    Meters meter;
};
} // namespace duzazederu::dynamics
