#pragma once

#include "engines/common/FastMath.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/FusedMultiplyAdd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// A four-pole ladder low-pass of trapezoidal one-poles with tanh at each stage's input and on its state,
// stepped at a rate of its own, both channels of a pair at once. For a cutoff fc: g = tan(pi fc / rate),
// G = g / (1 + g), feedback k = 3.95 x resonance. Each step resolves the feedback on the stages' linear estimate,
// S = (G^3 s1 + G^2 s2 + G s3 + s4) / (1 + g) and q = (u - k S) / (1 + k G^4), feeds tanh(q) to the first stage
// and, stage by stage, v = G (tanh(x) - tanh(s)), y = s + v, s <- y + v, x <- y. Below k = 4 the linear ladder
// does not oscillate. The stages run in double and flush to 0 below 1e-25.
// Each step waits on a chain through the feedback and every stage in turn, so it is arranged to be short:
// y = (s - G tanh s) + G tanh x, whose first part is known before the step; s <- 2 y - s; q's share of s4, the
// state settled last, is taken last; tanh(tanh q) is one rational function; the other tanh are
// fastmath::tanhRational, all within 4e-7 of the exact functions.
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

// scale x tanh(tanh q) for scale >= 0, within 4e-7 scale: |q| limited to 8, then q P(q^2) / Q(q^2), P and Q of
// degree 5 fitted for the smallest largest error on [0, 8], the sign of q put back.
inline double tanhOfTanh(double q, double scale) noexcept
{
    const double magnitude = std::min(std::fabs(q), 8.0);
    const double z = magnitude * magnitude;
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double p = (9.999972591105738e-1 + 9.123218560050368e-1 * z)
                     + z2 * (2.2103414070348504e-1 + 1.526356888969783e-2 * z)
                     + z4 * (2.155916249726303e-4 + 2.8464679691087014e-7 * z);
    const double d = (1.0 + 1.578940828621767 * z) + z2 * (6.738990180631922e-1 + 9.118301352495056e-2 * z)
                     + z4 * (2.974990063547008e-3 + 1.554518942753491e-5 * z);
    return std::copysign(magnitude * scale * p / d, q);
}

class StereoLadder
{
public:
    using Pair = std::array<double, 2>;

    // One step of both channels with inputs u; returns each channel's fourth stage output.
    HALVO_INLINE_INTO_EACH_BUILD Pair step(const Pair& u, const LadderTuning& t) noexcept
    {
        const double G = t.G;
        const double feedback = t.k * t.feedbackScale * t.inputScale;
        // G tanh of each stage's input, and each stage's s - G tanh s.
        Pair driven;
        std::array<Pair, stages> lifted;
        for (std::size_t c = 0; c < 2; ++c)
        {
            const double earlier = ((G * s[0][c] + s[1][c]) * G + s[2][c]) * G;
            const double q = (u[c] * t.inputScale - feedback * earlier) - feedback * s[3][c];
            driven[c] = tanhOfTanh(q, G);
            for (std::size_t n = 0; n < stages; ++n)
                lifted[n][c] = s[n][c] - fastmath::tanhRational(s[n][c], G);
        }
        Pair y;
        for (std::size_t n = 0; n < stages; ++n)
            for (std::size_t c = 0; c < 2; ++c)
            {
                y[c] = lifted[n][c] + driven[c];
                s[n][c] = flushToZero(2.0 * y[c] - s[n][c], flushThreshold1e25Double);
                if (n + 1 < stages)
                    driven[c] = fastmath::tanhRational(y[c], G);
            }
        return y;
    }

    void reset() noexcept { s = {}; }

private:
    static constexpr std::size_t stages = 4;
    // The stages' states, stage by stage, left and right.
    std::array<Pair, stages> s {};
};
} // namespace duzazederu::dynamics
