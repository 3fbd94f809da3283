#pragma once

#include "engines/common/DelayLine.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// A line's length at a rate: int(seconds sr) + extra samples. Reads clamp to length - 2, so a product's
// lengths are part of its sound.
struct LineLength
{
    double seconds;
    std::int32_t extra;

    std::int32_t at(double sampleRate) const noexcept
    {
        return static_cast<std::int32_t>(seconds * sampleRate) + extra;
    }
};

// The family's lines: the echoes' and pre-delays' main lines, the pitch shifter's auxiliary line, the
// reverb networks' tank lines and the all-passes' lines.
constexpr LineLength mainLineLength { 2.2, 256 };
constexpr LineLength auxiliaryLineLength { 0.3, 16 };
constexpr LineLength tankLineLength { 0.4, 256 };
constexpr LineLength diffuserLineLength { 0.06, 16 };

// Every line of the set at the length for the rate, silent.
template <std::size_t lineCount>
void resizeLines(std::array<DelayLine, lineCount>& lines, LineLength length, double sampleRate)
{
    for (DelayLine& line : lines)
        line.resize(length.at(sampleRate));
}
} // namespace duzazederu
