#pragma once

#include "Ballistics.h"
#include "Decibels.h"
#include "engines/common/LastValueCache.h"

#include <utility>

// Values a product derives from its controls, recomputed only when what they depend on moves: a value of a
// control at the product's rate, such as a follower's coefficient for a time, and the gain of a control in
// decibels.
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
} // namespace duzazederu::dynamics
