#pragma once

#include "ControlCaches.h"
#include "ProductFrame.h"
#include "ThreeBandSplit.h"
#include "catalog/Catalog.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// A three-band compressor on a complementary one-pole split (the bands add back to the input), with a
// soft-knee (6 dB) compressor per band at its own threshold, a shared ratio and make-up.
class Skelda
{
public:
    static constexpr std::int32_t catalogId = 10;
    enum Slot : std::size_t
    {
        low_x,
        high_x,
        low_threshold,
        mid_threshold,
        high_threshold,
        ratio,
        makeup,
        mix
    };
    static constexpr const char* parameterIds[] = { "low_x",          "high_x", "low_threshold", "mid_threshold",
                                                    "high_threshold", "ratio",  "makeup",        "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Skelda's slots follow its catalog row");

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return meter; }

private:
    double rate = fallbackRate;
    // The band level followers, low to high, and the split's one-pole memories: low left, mid left, low
    // right, mid right.
    std::array<float, 3> levels {};
    std::array<float, 4> splitMemories {};
    RateDependentCache<crossoverCoefficient> lowCrossovers;
    RateDependentCache<crossoverCoefficient> highCrossovers;
    // The low band's follower times, and those the mid and high bands share.
    FollowerCoefficientCache lowAttackCoefficients;
    FollowerCoefficientCache lowReleaseCoefficients;
    FollowerCoefficientCache upperAttackCoefficients;
    FollowerCoefficientCache upperReleaseCoefficients;
    DecibelGainCache makeupGains;
    Meters meter;
};
} // namespace duzazederu::dynamics
