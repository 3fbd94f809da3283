#pragma once

#include "InputDiffusion.h"
#include "ScatteringTank.h"
#include "TankTuning.h"
#include "engines/common/StereoPair.h"

namespace duzazederu
{
// The eight-line chamber: its input pair through the input diffusion into an eight-line scattering tank,
// line k (23 + 9.71 k) ms long at size 1.
class Chamber
{
public:
    void prepare(double sampleRate)
    {
        diffusion.prepare(sampleRate);
        tank.prepare(sampleRate);
    }

    // a is the damping coefficient; shimmer and shimmerFeedback as the tank takes them.
    ScatteringTank<8>::Output process(StereoPair in, float diffusionCoefficient, float size, float decaySeconds,
                                      float a, float shimmer, float shimmerFeedback) noexcept
    {
        tank.tune(lines, size, decaySeconds);
        return tank.scatter(diffusion.process(in, diffusionCoefficient), a, shimmer, shimmerFeedback);
    }

private:
    static constexpr auto lines = evenlySpacedLines<8>(23.0, 9.71);

    InputDiffusion diffusion;
    ScatteringTank<8> tank;
};
} // namespace duzazederu
