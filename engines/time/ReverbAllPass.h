#pragma once

#include "ReverbLine.h"
#include "engines/common/FlushToZero.h"

namespace duzazederu
{
// Reverb all-pass H(z) = (z^-D - c) / (1 - c z^-D) on a delay line: r is the line read at its tap D,
// the output is y = r - c x and the line takes x + c y. The stored value is a recirculating state, so
// below 1e-25 it is stored as exactly 0 and a silent all-pass falls silent instead of ringing on in
// subnormals.
inline float allPass(ReverbLine& line, ReverbLine::Tap delay, float coefficient, float input) noexcept
{
    const float output = line.read(delay) - coefficient * input;
    line.write(flushToZero(input + coefficient * output, flushThreshold1e25));
    return output;
}
} // namespace duzazederu
