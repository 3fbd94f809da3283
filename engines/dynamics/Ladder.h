#pragma once

#include "engines/common/FastMath.h"
#include "engines/common/FlushToZero.h"

#include <array>

// A four-pole ladder low-pass of trapezoidal one-poles with tanh at each stage's input and on its state,
// stepped at a rate of its own. For a cutoff fc: g = tan(pi fc / rate), G = g / (1 + g), feedback k = 3.95 x
// resonance. Each step resolves the feedback on the stages' linear estimate, S = (G^3 s1 + G^2 s2 + G s3 + s4)
// / (1 + g) and q = (u - k S) / (1 + k G^4), feeds tanh(q) to the first stage and, stage by stage,
// v = G (tanh(x) - tanh(s)), y = s + v, s <- y + v, x <- y. Below k = 4 the linear ladder does not oscillate.
// The tanh is taken in float, the stages run in double and flush to 0 below 1e-25.
namespace duzazederu::dynamics
{
struct LadderTuning
{
    double G;
    double k;
    // 1 / (1 + g) and 1 / (1 + k G^4).
    double feedbackScale;
    double inputScale;
};

// The tuning for a cutoff at or below 0.4 of the step rate.
inline LadderTuning ladderTuning(double cutoffHz, double resonance, double stepRate) noexcept
{
    const double g = fastmath::tanTurns(0.5 * cutoffHz / stepRate);
    const double G = g / (1.0 + g);
    const double k = 3.95 * resonance;
    const double G2 = G * G;
    return { G, k, 1.0 / (1.0 + g), 1.0 / (1.0 + k * G2 * G2) };
}

class LadderChannel
{
public:
    // One step with input u; returns the fourth stage's output.
    double step(double u, const LadderTuning& t) noexcept
    {
        const double G = t.G;
        const double S = (((G * s[0] + s[1]) * G + s[2]) * G + s[3]) * t.feedbackScale;
        double x = saturate((u - t.k * S) * t.inputScale);
        for (double& stage : s)
        {
            const double v = G * (saturate(x) - saturate(stage));
            const double y = stage + v;
            stage = flushToZero(y + v, flushThreshold1e25Double);
            x = y;
        }
        return x;
    }

    void reset() noexcept { s = {}; }

private:
    static double saturate(double x) noexcept { return fastmath::tanh(static_cast<float>(x)); }

    std::array<double, 4> s {};
};
} // namespace duzazederu::dynamics
