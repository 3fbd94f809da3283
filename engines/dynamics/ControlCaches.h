#pragma once

#include "Ballistics.h"
#include "Decibels.h"
#include "catalog/Descriptor.h"
#include "engines/common/LastValueCache.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

// Values a product derives from its controls, recomputed only when what they depend on moves: a value of a
// control at the product's rate, such as a follower's coefficient for a time, and the gain of a control in
// decibels; and whether all of a product's controls hold still, for what it derives from all of them.
namespace duzazederu::dynamics
{
// derive(control, sampleRate) kept for the last control and rate.
template <auto derive>
class RateDependentCache
{
public:
    using Value = decltype(derive(0.0f, 0.0));

    Value at(float control, double sampleRate) noexcept
    {
        return cache.get({ control, sampleRate },
                         [](const std::pair<float, double>& key) { return derive(key.first, key.second); });
    }

private:
    LastValueCache<std::pair<float, double>, Value> cache;
};

using FollowerCoefficientCache = RateDependentCache<followerCoefficient>;

class DecibelGainCache
{
public:
    float at(float decibels) noexcept { return cache.get(decibels, decibelsToGain); }

private:
    LastValueCache<float, float> cache;
};
// Whether a product's first count controls (at most maxParameters) and its rate are bit for bit those of the
// last call, so that whatever it derives from them alone (designs, gains) still holds. It starts empty;
// forget() empties it again.
class HeldControls
{
public:
    bool holdStill(const float* p, std::size_t count, double sampleRate) noexcept
    {
        const std::size_t bytes = count * sizeof(float);
        if (known && sampleRate == lastRate && std::memcmp(p, last.data(), bytes) == 0)
            return true;
        std::memcpy(last.data(), p, bytes);
        lastRate = sampleRate;
        known = true;
        return false;
    }

    void forget() noexcept { known = false; }

private:
    std::array<float, maxParameters> last {};
    double lastRate = 0.0;
    bool known = false;
};
} // namespace duzazederu::dynamics
