#pragma once

#include "plugin/catalog/Descriptor.h"

#include <array>
#include <cstdint>

namespace duzazederu
{
// Pass-through frame only; the dynamics and equaliser issue replaces it with the real engine.
class DynamicsEngine
{
public:
    explicit DynamicsEngine(std::int32_t catalogId);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    void process(float* left, float* right, const float* values) noexcept;
    float bandReduction(std::int32_t band) const noexcept { return bandReductions[static_cast<std::size_t>(band)]; }
    std::int32_t latencySamples() const noexcept { return latency; }
    float gainReduction() const noexcept { return reduction; }

private:
    std::int32_t catalogId;
    ProductDescriptor descriptor;
    double rate = 44100.0;
    std::int32_t latency = 0;
    float reduction = 0.0f;
    std::array<float, 4> bandReductions {};
};
} // namespace duzazederu
