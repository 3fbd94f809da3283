#pragma once

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Pass-through frame only; the colour issues replace it with the real engine.
class ColourEngine
{
public:
    explicit ColourEngine(std::int32_t) {}

    void prepare(double, std::int32_t) {}
    void process(float*, float*, const float*) noexcept {}
    std::int32_t latencySamples() const noexcept { return 0; }
    void setImpulseResponse(const float*, std::size_t) {}
};
} // namespace duzazederu
