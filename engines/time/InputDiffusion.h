#pragma once

#include "LineLengths.h"
#include "ReverbAllPass.h"
#include "ReverbLine.h"
#include "TimePrimitives.h"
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
        using timeprimitives::millisecondsToSamples;
        resizeLines(lines, diffuserLineLength, sampleRate);
        taps = { lines[0].tap(millisecondsToSamples(3.7, sampleRate)),
                 lines[1].tap(millisecondsToSamples(6.1, sampleRate)) };
    }

    StereoPair process(StereoPair in, float diffusion) noexcept
    {
        return { allPass(lines[0], taps[0], diffusion, in.left), allPass(lines[1], taps[1], diffusion, in.right) };
    }

private:
    std::array<ReverbLine, 2> lines;
    std::array<ReverbLine::Tap, 2> taps;
};
} // namespace duzazederu
