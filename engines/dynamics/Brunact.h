#pragma once

#include "ControlCaches.h"
#include "ProductFrame.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// A transient shaper from a fast (F) and a slow (S) follower of the input peak. Against the sensitivity floor
// T = g(0.25 sensitivity - 55): transient a = (F - S) / (T + S) and sustain s = (S - F) / (T + S) x S / T, each
// limited to 0..1; the gain is a attack + s sustain dB.
class Brunact
{
public:
    static constexpr std::int32_t catalogId = 6;
    enum Slot : std::size_t
    {
        attack,
        sustain,
        sensitivity,
        length,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "attack", "sustain", "sensitivity", "length", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Brunact's slots follow its catalog row");

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return meter; }

private:
    double rate = fallbackRate;
    // The fast follower and the slow one, released over "length".
    float fast = 0.0f;
    float slow = 0.0f;
    FollowerCoefficientCache fastAttackCoefficients;
    FollowerCoefficientCache fastReleaseCoefficients;
    FollowerCoefficientCache slowAttackCoefficients;
    FollowerCoefficientCache lengthCoefficients;
    DecibelGainCache sensitivityFloors;
    DecibelGainCache outputGains;
    Meters meter;
};
} // namespace duzazederu::dynamics
