#pragma once

#include "engines/common/DoublePair.h"
#include "engines/common/DoublePairChoice.h"
#include "engines/common/FastMath.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/FusedMultiplyAdd.h"

#include <array>
#include <cstddef>

// A four-pole ladder low-pass of trapezoidal one-poles with tanh at each stage's input and on its state,
// stepped at a rate of its own, both channels of a pair at once. For a cutoff fc: g = tan(pi fc / rate),
// G = g / (1 + g), feedback k = 3.95 x resonance. Each step resolves the feedback on the stages' linear estimate,
// S = (G^3 s1 + G^2 s2 + G s3 + s4) / (1 + g) and q = (u - k S) / (1 + k G^4), feeds tanh(q) to the first stage
// and, stage by stage, v = G (tanh(x) - tanh(s)), y = s + v, s <- y + v, x <- y. Below k = 4 the linear ladder
// does not oscillate. The stages run in double and flush to 0 below 1e-25.
// Each step waits on a chain through the feedback and every stage in turn, so it is arranged to be short:
// y = (s - G tanh s) + G tanh x, whose first part is known before the step; tanh(tanh q) is one rational
// function, the other tanh another, both within 4e-7 of the exact functions; each is x R(x^2), R = P / Q by
// Estrin's scheme, with the limit beyond which it holds its last value chosen by a mask on the side instead of
// limiting x first; and q's share of the last stage is taken from its output directly,
// q = (u / D - k' (G^3 s1 + G^2 s2 + G s3) + k' s4) - 2 k' y4 with k' = k / ((1 + g) D) and s4 before the step.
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

namespace ladder
{
// An odd function x P(z) / Q(z), z = x^2, with P and Q of degree 4 or 5 (lowest coefficient first), held at its
// value at the limit beyond it.
template <std::size_t Terms>
struct OddRational
{
    std::array<double, Terms> p;
    std::array<double, Terms> q;
    double limit;

    static constexpr double horner(const std::array<double, Terms>& c, double z) noexcept
    {
        double sum = 0.0;
        for (std::size_t i = Terms; i-- > 0;)
            sum = sum * z + c[i];
        return sum;
    }

    // The value held beyond the limit.
    constexpr double held() const noexcept { return limit * horner(p, limit * limit) / horner(q, limit * limit); }
};

// c0 + c1 z + ... by Estrin's scheme, three multiply-adds deep: (c4 + c5 z) z^4 + ((c2 + c3 z) z^2 + (c0 + c1 z)).
template <std::size_t Terms>
HALVO_INLINE_INTO_EACH_BUILD DoublePair estrin(const std::array<double, Terms>& c, DoublePair z, DoublePair z2,
                                               DoublePair z4) noexcept
{
    static_assert(Terms == 5 || Terms == 6, "degree 4 or 5");
    DoublePair top = splat(c[4]);
    if constexpr (Terms == 6)
        top = top + splat(c[5]) * z;
    return z4 * top + (z2 * (splat(c[2]) + splat(c[3]) * z) + (splat(c[0]) + splat(c[1]) * z));
}

// tanh(tanh q) for |q| <= 8 within 4e-7: P and Q of degree 5 fitted for the smallest largest error on [0, 8].
constexpr OddRational<6> tanhOfTanh { { 9.999972591105738e-1, 9.123218560050368e-1, 2.2103414070348504e-1,
                                        1.526356888969783e-2, 2.155916249726303e-4, 2.8464679691087014e-7 },
                                      { 1.0, 1.578940828621767, 6.738990180631922e-1, 9.118301352495056e-2,
                                        2.974990063547008e-3, 1.554518942753491e-5 },
                                      8.0 };

// tanh x for |x| <= 9 within 2e-8: P and Q of degree 4 fitted for the smallest largest error on [0, 9]
// (fastmath::tanhRational's).
constexpr OddRational<5> tanhOfX { { 9.999999064451756e-1, 1.337318822443317e-1, 3.4865697081989016e-3,
                                     2.0471595605891634e-5, 1.3183838826202887e-8 },
                                   { 1.0, 4.6706485126839065e-1, 2.5841935222450697e-2, 3.2713639362793836e-4,
                                     7.702518240691736e-7 },
                                   9.0 };

// base + scale f(x) for an odd rational f. f(x) = (scale x) P / Q is multiplied in last, so that
// base and scale x, known early, wait off the chain through x; beyond the limit a mask picks the held value.
template <std::size_t Terms>
HALVO_INLINE_INTO_EACH_BUILD DoublePair addScaled(DoublePair base, DoublePair scale, DoublePair x,
                                                 const OddRational<Terms>& f) noexcept
{
    const DoublePair z = x * x;
    const DoublePair z2 = z * z;
    const DoublePair z4 = z2 * z2;
    const DoublePair ratio = estrin(f.p, z, z2, z4) / estrin(f.q, z, z2, z4);
    const DoublePair held = base + scale * withSignOf(splat(f.held()), x);
    return whereMagnitudeAbove(x, f.limit, held, base + (scale * x) * ratio);
}
} // namespace ladder

class StereoLadder
{
public:
    // One step of both channels with inputs u; returns each channel's fourth stage output.
    HALVO_INLINE_INTO_EACH_BUILD DoublePair step(DoublePair u, const LadderTuning& t) noexcept
    {
        const DoublePair G = splat(t.G);
        const DoublePair feedback = splat(t.k * t.feedbackScale * t.inputScale);
        // Each stage's s - G tanh s, known before the chain reaches it.
        std::array<DoublePair, stages> lifted;
        for (std::size_t n = 0; n < stages; ++n)
            lifted[n] = ladder::addScaled(s[n], splat(-t.G), s[n], ladder::tanhOfX);
        const DoublePair earlier = ((G * s[0] + s[1]) * G + s[2]) * G;
        const DoublePair settled = (u * splat(t.inputScale) - feedback * earlier) + feedback * lastBefore;
        const DoublePair q = settled - (feedback + feedback) * lastOutput;
        DoublePair y = ladder::addScaled(lifted[0], G, q, ladder::tanhOfTanh);
        s[0] = flushedToZero(y + y - s[0], flushThreshold1e25Double);
        for (std::size_t n = 1; n < stages; ++n)
        {
            y = ladder::addScaled(lifted[n], G, y, ladder::tanhOfX);
            if (n + 1 == stages)
                lastBefore = s[n];
            s[n] = flushedToZero(y + y - s[n], flushThreshold1e25Double);
        }
        lastOutput = y;
        return y;
    }

    void reset() noexcept { *this = {}; }

private:
    static constexpr std::size_t stages = 4;
    // The stages' states, left and right.
    std::array<DoublePair, stages> s { splat(0.0), splat(0.0), splat(0.0), splat(0.0) };
    // The fourth stage's output of the last step and its state before it: s4 = 2 y4 - s4 before.
    DoublePair lastOutput = splat(0.0);
    DoublePair lastBefore = splat(0.0);
};
} // namespace duzazederu::dynamics
