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
// function x P(x^2) / Q(x^2), the other tanh another, within 1e-7 of the exact functions, whose Q of degree 3
// lets the division start early while the longer P is made; each stage's share is one multiply-add after it;
// and q takes the last two stages' shares from their outputs, s = 2 y - s before, so that the fourth stage's
// output reaches the next q through one multiply-add:
// q = (u / D - k' G^2 (G s1 + s2) + k' (G s3 + s4) before) - 2 k' G y3 - 2 k' y4 with k' = k / ((1 + g) D).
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
// An odd function x P(z) / Q(z), z = x^2, held at its value at the limit beyond it; P and Q by their
// coefficients, lowest first (Q's first is 1). Q has degree 3, so that the division, the slowest step, starts
// two multiply-adds after z; P may have up to 16 terms and still be ready before it ends.
template <std::size_t PTerms>
struct OddRational
{
    std::array<double, PTerms> p;
    std::array<double, 4> q;
    double limit;

    template <std::size_t Terms>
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

// c0 + c1 z + ... by Estrin's scheme: pairs c0 + c1 z, then pairs of pairs with z^2, then with z^4 and z^8, so
// that 16 terms are four multiply-adds deep.
template <std::size_t Terms>
HALVO_INLINE_INTO_EACH_BUILD DoublePair estrin(const std::array<double, Terms>& c, DoublePair z) noexcept
{
    static_assert(Terms >= 2 && Terms <= 16, "up to 16 terms");
    std::array<DoublePair, (Terms + 1) / 2> level;
    for (std::size_t i = 0; i < level.size(); ++i)
        level[i] = 2 * i + 1 < Terms ? splat(c[2 * i]) + splat(c[2 * i + 1]) * z : splat(c[2 * i]);
    DoublePair power = z;
    for (std::size_t count = level.size(); count > 1; count = (count + 1) / 2)
    {
        power = power * power;
        for (std::size_t i = 0; i < count / 2; ++i)
            level[i] = level[2 * i] + power * level[2 * i + 1];
        if (count % 2 == 1)
            level[count / 2] = level[count - 1];
    }
    return level[0];
}

// tanh(tanh q) for |q| <= 8 within 8.1e-8 (9.5e-8 beyond): P of degree 11 and Q of degree 3 fitted for the smallest
// largest error on [0, 8].
constexpr OddRational<12> tanhOfTanh {
    { 9.99999084603642685e-01, 9.00543557185315093e-01, 1.99220538698186553e-01, 7.82179951683332156e-03,
      -1.47159862452671527e-04, 4.23801062450317440e-06, -1.10347547941387896e-07, 2.25198035300891618e-09,
      -3.32456572775653154e-11, 3.28449202537440372e-13, -1.92596026834553555e-15, 5.04123970220240941e-18 },
    { 1.0, 1.56719199466780795e+00, 6.44119506716254799e-01, 7.12314754896646110e-02 },
    8.0
};

// tanh x for |x| <= 10 within 2.5e-9 (4.2e-9 beyond): P of degree 7 and Q of degree 3 fitted for the smallest
// largest error on [0, 10].
constexpr OddRational<8> tanhOfX { { 9.99999987101771477e-01, 1.31443481167067230e-01, 3.17276393945302861e-03,
                                     1.19332175274167012e-05, -2.40077994943522522e-08, 7.82627837685483447e-11,
                                     -2.10655773139337042e-13, 3.00055799722362107e-16 },
                                   { 1.0, 4.64776758924951258e-01, 2.47650867732559310e-02, 2.64935484532567970e-04 },
                                   10.0 };

// base + scale f(x) for an odd rational f and |x| up to 1e12, where P stays far from overflowing.
// y = P (scale x / Q) + base: Q comes first, so that its multiply-adds go ahead of P's, and the division starts as
// soon as Q is known, with scale x known early; P, made meanwhile, joins it in one multiply-add. Beyond the limit
// a mask on the side turns scale x to 0 and base to base + scale f(limit), so that nothing but z, Q, the division
// and one multiply-add lies on the chain through x.
template <std::size_t PTerms>
HALVO_INLINE_INTO_EACH_BUILD DoublePair addScaled(DoublePair base, DoublePair scale, DoublePair x,
                                                  const OddRational<PTerms>& f) noexcept
{
    const DoublePair z = x * x;
    const DoublePair q = estrin(f.q, z);
    const DoublePair zero = splat(0.0);
    const DoublePair quotient = whereMagnitudeAbove(x, f.limit, zero, scale * x) / q;
    const DoublePair start = base + whereMagnitudeAbove(x, f.limit, scale * withSignOf(splat(f.held()), x), zero);
    return estrin(f.p, z) * quotient + start;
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
        // The last two stages' shares of q through their outputs of the last step: s = 2 y - s before.
        const DoublePair fG = feedback * G;
        const DoublePair earlier = (G * s[0] + s[1]) * (G * fG);
        // Far beyond the first stage's limit, |u / D| is held at 1e6, where q saturates the same, so that P
        // stays finite.
        const DoublePair settled =
            (limitedMagnitude(u * splat(t.inputScale), 1e6) - earlier) + (fG * before[0] + feedback * before[1]);
        const DoublePair q = (settled - (fG + fG) * outputs[0]) - (feedback + feedback) * outputs[1];
        DoublePair y = ladder::addScaled(lifted[0], G, q, ladder::tanhOfTanh);
        s[0] = flushedToZero(y + y - s[0], flushThreshold1e25Double);
        for (std::size_t n = 1; n < stages; ++n)
        {
            y = ladder::addScaled(lifted[n], G, y, ladder::tanhOfX);
            if (n >= 2)
            {
                outputs[n - 2] = y;
                before[n - 2] = s[n];
            }
            s[n] = flushedToZero(y + y - s[n], flushThreshold1e25Double);
        }
        return y;
    }

    void reset() noexcept { *this = {}; }

private:
    static constexpr std::size_t stages = 4;
    // The stages' states, left and right.
    std::array<DoublePair, stages> s { splat(0.0), splat(0.0), splat(0.0), splat(0.0) };
    // The third and fourth stages' outputs of the last step and their states before it.
    std::array<DoublePair, 2> outputs { splat(0.0), splat(0.0) };
    std::array<DoublePair, 2> before { splat(0.0), splat(0.0) };
};
} // namespace duzazederu::dynamics
