#pragma once

#include <cstdint>

namespace duzazederu::instrument
{
// 32-bit xorshift: s ^= s << 13; s ^= s >> 17; s ^= s << 5; sample = (s >> 8) 2^-23 - 1, uniform in [-1, 1).
// One generator per engine, one draw per use, shared by all voices.
class NoiseGenerator
{
public:
    static constexpr std::uint32_t seed = 6464791u;

    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }

    void reset() noexcept { state = seed; }

private:
    std::uint32_t state = seed;
};
} // namespace duzazederu::instrument
