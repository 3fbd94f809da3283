#include "Nalvira.h"

#include "TimePrimitives.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
void Nalvira::prepare(double newRate)
{
    sampleRate = newRate;
    lfoPhase = 0.0;
    phaseStep.forget();
    for (auto& side : memories)
        side.fill(0.0f);
    fedBack.fill(0.0f);
}

// The corner f = max(20, centre 2^(3 depth sweep)), at most 0.4 sr, as the all-pass coefficient
// a = (1 - t) / (1 + t) with t = tan(pi f / sr).
float Nalvira::allPassCoefficient(double sweep, const float* p) const noexcept
{
    const double corner =
        std::min(std::max(20.0, p[centre] * fastmath::exp2(3.0 * p[depth] * sweep)), 0.4 * sampleRate);
    const double t = fastmath::tanTurns(corner / (2.0 * sampleRate));
    return static_cast<float>((1.0 - t) / (1.0 + t));
}

// Each stage: y = -a x + m, then m <- x + a y, and y feeds the next stage.
StereoPair Nalvira::process(const float* p, StereoPair in) noexcept
{
    timeprimitives::advancePhase(lfoPhase, phaseStep.get(p[rate], [this](float hz) { return hz / sampleRate; }));
    const std::array<float, 2> a { allPassCoefficient(fastmath::sinTurns(lfoPhase), p),
                                   allPassCoefficient(fastmath::sinTurns(lfoPhase + p[spread] / 360.0), p) };
    std::array<float, 2> x { in.left + p[feedback] * fedBack[0], in.right + p[feedback] * fedBack[1] };
    const auto stageCount = static_cast<std::size_t>(std::lround(p[stages]));
    for (std::size_t k = 0; k < stageCount; ++k)
    {
        for (std::size_t side = 0; side < 2; ++side)
        {
            const float y = memories[side][k] - a[side] * x[side];
            memories[side][k] = x[side] + a[side] * y;
            x[side] = y;
        }
    }
    fedBack = x;
    return { x[0], x[1] };
}
} // namespace duzazederu
