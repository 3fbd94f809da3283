#pragma once

#include <cstdint>

namespace duzazederu
{
// Pass-through frame only; the dynamics and equaliser issue replaces it with the real engine.
class DynamicsEngine
{
public:
    explicit DynamicsEngine(std::int32_t) {}

    void prepare(double, std::int32_t) {}
    void process(float*, float*, const float*) noexcept {}
    float bandReduction(std::int32_t) const noexcept { return 0.0f; }
    std::int32_t latencySamples() const noexcept { return 0; }
    float gainReduction() const noexcept { return 0.0f; }
};
} // namespace duzazederu
