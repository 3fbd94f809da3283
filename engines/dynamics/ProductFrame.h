#pragma once

#include <array>
#include <cstdint>

// What the family frame hands a dynamics product and reads back from it: the span of frames the product
// processes in place, the rate it runs at until it is prepared, and its meters after its last span.
namespace duzazederu::dynamics
{
// A host's unusable rate (non-finite or below 8 kHz) runs at this one too.
constexpr double fallbackRate = 44100.0;

struct Span
{
    float* left;
    float* right;
    std::int32_t frames;
};

// The gain reduction in dB (the frame shows max(reduction, 0)) and the reduction of up to four bands.
struct Meters
{
    float reduction = 0.0f;
    std::array<float, 4> bands {};
};
} // namespace duzazederu::dynamics
