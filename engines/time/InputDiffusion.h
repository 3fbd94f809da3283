#pragma once

#include "LineLengths.h"
#include "ReverbAllPass.h"
#include "TimePrimitives.h"
#include "engines/common/DelayLine.h"
#include "engines/common/StereoPair.h"

#include <array>

namespace duzazederu
{
// Products without a diffusion control diffuse their input with this coefficient.
constexpr float fixedInputDiffusion = 0.65f;

// The scattering networks' input diffusion: one all-pass per side, 3.7 ms on the left and 6.1 ms on the
// right, both with the coefficient E.
class InputDiffusion
{
public:
    void prepare(double sampleRate)
    {
        rate = sampleRate;
        resizeLines(lines, diffuserLineLength, rate);
    }

    StereoPair process(StereoPair in, float diffusion) noexcept
    {
        using timeprimitives::millisecondsToSamples;
        return { allPass(lines[0], millisecondsToSamples(3.7, rate), diffusion, in.left),
                 allPass(lines[1], millisecondsToSamples(6.1, rate), diffusion, in.right) };
    }

private:
    double rate = 48000.0;
    std::array<DelayLine, 2> lines;
};
} // namespace duzazederu
