#pragma once

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Pass-through frame only; the colour issues replace it with the real engine.
class ColourEngine
{
public:
    explicit ColourEngine(std::int32_t catalogId);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    void process(float* left, float* right, const float* values) noexcept;
    std::int32_t latencySamples() const noexcept { return latency; }
    void setImpulseResponse(const float* samples, std::size_t count);

private:
    std::int32_t catalogId;
    double rate = 48000.0;
    std::int32_t latency = 0;
};
} // namespace duzazederu
