#pragma once

#include "ControlCaches.h"
#include "ProductFrame.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// A gate that opens at the threshold, holds for "hold" ms once the level drops below threshold - hysteresis,
// and then closes; closed, it expands downwards by depth = (expansion - 1)(threshold - level) dB, at most
// "range". The gate gain glides to its target.
class Olvidra
{
public:
    static constexpr std::int32_t catalogId = 7;
    enum Slot : std::size_t
    {
        threshold,
        range,
        hold,
        release,
        attack,
        hysteresis,
        expansion,
        mix
    };
    static constexpr const char* parameterIds[] = { "threshold", "range",      "hold",      "release",
                                                    "attack",    "hysteresis", "expansion", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Olvidra's slots follow its catalog row");

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return meter; }

private:
    // The level detector, the gate gain, whether the gate is open and the frames it still holds.
    struct Gate
    {
        float detector = 0.0f;
        float gain = 1.0f;
        bool open = false;
        std::int32_t held = 0;
    };

    double rate = fallbackRate;
    Gate gate;
    FollowerCoefficientCache detectorAttackCoefficients;
    FollowerCoefficientCache detectorReleaseCoefficients;
    FollowerCoefficientCache attackCoefficients;
    FollowerCoefficientCache releaseCoefficients;
    Meters meter;
};
} // namespace duzazederu::dynamics
