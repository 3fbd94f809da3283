#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// exp, 2^x, log2, sin, cos, tan and tanh for the per-sample paths. The C library's sin, tan, tanh and pow
// cost far more than a sample may spend; its exp, exp2 and log2 are quick, but each call spills the
// registers live around it and cannot run side by side with others in a loop. Two kinds:
// - double in, double out, for phases, frequencies, envelopes and levels in dB: exp, 2^x and log2 well
//   inside a float's rounding (1e-9 or better), sin, cos and tan within a few units in the last place of a
//   double. Range reduction and a polynomial, no tables and no branches, so that they inline and a loop
//   over several voices can run them side by side.
// - float in, float out, for the signal: tanh within one unit in the last place for one sample at a time,
//   and in namespace lanes exp, tanh, atan and the triangle fold for loops over several samples at once.
//   Float coefficients from Cephes (S. Moshier).
// - log2 of a float, in double and without a division, for levels in dB.
// Polynomials are evaluated by Estrin's scheme (pairs, then pairs of pairs) for short dependency chains;
// the double ones are Chebyshev fits.
namespace duzazederu::fastmath
{
inline std::int32_t bitsOf(float x) noexcept
{
    std::int32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline std::int64_t bitsOf(double x) noexcept
{
    std::int64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline float floatFromBits(std::int32_t bits) noexcept
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

inline double doubleFromBits(std::int64_t bits) noexcept
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

namespace detail
{
// 1.5 * 2^52: adding it to a double x with |x| < 2^51 pushes the fraction out of the mantissa, so that
// subtracting it again leaves x rounded to an integer (ties to even), and the low mantissa bits of the sum
// hold that integer in two's complement.
constexpr double roundingShift = 6755399441055744.0;

// 1.5 * 2^23, the same for a float x with |x| < 2^22.
constexpr float floatRoundingShift = 12582912.0f;

// 2^n from the sum n + roundingShift: n + 1023 moved into the exponent field, for n in [-1022, 1024]
// (1024 gives +inf).
inline double powerOfTwo(double shifted) noexcept
{
    const auto bits = static_cast<std::uint64_t>(bitsOf(shifted));
    return doubleFromBits(static_cast<std::int64_t>((bits + 1023u) << 52));
}

// 2^f for |f| <= 1/2 as 1 + f Q(f), Q the Chebyshev fit of degree 6 to (2^f - 1) / f: relative error 1.1e-10,
// and exactly 1 at f = 0.
inline double twoToFraction(double f) noexcept
{
    constexpr double c0 = 0.693147180559945309417;
    constexpr double c1 = 0.240226509222887580706;
    constexpr double c2 = 0.0555041088390961839291;
    constexpr double c3 = 0.00961805667852463807539;
    constexpr double c4 = 0.00133335023861627707407;
    constexpr double c5 = 0.000154614446985691290829;
    constexpr double c6 = 0.0000152973237607010741084;
    const double f2 = f * f;
    const double f4 = f2 * f2;
    const double q = (c0 + c1 * f) + (c2 + c3 * f) * f2 + ((c4 + c5 * f) + c6 * f2) * f4;
    return 1.0 + f * q;
}

// sin(2 pi r) for |r| <= 1/4 as r P(r^2), P a Chebyshev fit of degree 8, absolute error 1.3e-18 before rounding.
inline double sineOfQuarterTurn(double r) noexcept
{
    constexpr double c0 = 6.28318530717958647562;
    constexpr double c1 = -41.3417022403997568619;
    constexpr double c2 = 81.6052492760736151831;
    constexpr double c3 = -76.7058597528249192085;
    constexpr double c4 = 42.05869392542868225;
    constexpr double c5 = -15.0946416761179000928;
    constexpr double c6 = 3.8199280942271642021;
    constexpr double c7 = -0.71773379214134533133;
    constexpr double c8 = 0.100896955016468111627;
    const double u = r * r;
    const double u2 = u * u;
    const double u4 = u2 * u2;
    const double low = (c0 + c1 * u) + (c2 + c3 * u) * u2 + ((c4 + c5 * u) + (c6 + c7 * u) * u2) * u4;
    return r * (low + c8 * (u4 * u4));
}

// e^x in float for x in [-87, 88], where e^x is normal, within 1 unit in the last place: x = n ln 2 + r with
// |r| <= ln 2 / 2 (ln 2 split in two parts so that n ln 2 is exact), e^r = 1 + r + r^2 P(r) with P of degree 5,
// and n added to its exponent field. Branch-free, so it serves both the plain and the lane functions.
inline float expOfFloat(float x) noexcept
{
    // Shifted up by 23 bits, the rounding sum's low bits are n in the exponent field (its own exponent and
    // leading bit shift out).
    const float shifted = x * 1.44269504088896341f + floatRoundingShift;
    const float n = shifted - floatRoundingShift;
    const auto exponentStep = static_cast<std::int32_t>(static_cast<std::uint32_t>(bitsOf(shifted)) << 23);
    const float r = (x - n * 0.693359375f) - n * -2.12194440e-4f;
    const float r2 = r * r;
    const float r4 = r2 * r2;
    const float p = (5.0000001201e-1f + 1.6666665459e-1f * r) + r2 * (4.1665795894e-2f + 8.3334519073e-3f * r)
                    + r4 * (1.3981999507e-3f + 1.9875691500e-4f * r);
    return floatFromBits(bitsOf(p * r2 + r + 1.0f) + exponentStep);
}

// ln(1 + z) for z in [sqrt(1/2) - 1, sqrt(2) - 1) as z - z^2 / 2 + z^3 P(z), P of degree 8 (Cephes' float
// coefficients), in double: relative error 3.4e-9.
inline double logOnePlus(double z) noexcept
{
    const double z2 = z * z;
    const double z4 = z2 * z2;
    const double p = (3.3333331174e-1 - 2.4999993993e-1 * z) + z2 * (2.0000714765e-1 - 1.6668057665e-1 * z)
                     + z4 * ((1.4249322787e-1 - 1.2420140846e-1 * z) + z2 * (1.1676998740e-1 - 1.1514610310e-1 * z))
                     + z4 * z4 * 7.0376836292e-2;
    return z + z2 * (z * p - 0.5);
}

// tanh x for |x| < 0.625 as x + x^3 P(x^2), P of degree 4.
inline float tanhSeries(float x) noexcept
{
    const float z = x * x;
    const float z2 = z * z;
    const float series = (-3.33332819422e-1f + 1.33314422036e-1f * z)
                         + z2 * (-5.37397155531e-2f + 2.06390887954e-2f * z) + z2 * z2 * -5.70498872745e-3f;
    return series * z * x + x;
}

// tanh x = 1 - 2 / (e^2|x| + 1) with the sign of x, for |x| = magnitude in [0.625, 10].
inline float tanhSaturating(float magnitude, float x) noexcept
{
    return std::copysign(1.0f - 2.0f / (expOfFloat(2.0f * magnitude) + 1.0f), x);
}
} // namespace detail

// 2^x within 2e-10 (relative), exact at the integers. Below -1022 the answer is 2^-1022, the smallest
// normal double, which counts as zero wherever it is used; from 1023.5 on it is +inf; NaN gives NaN.
inline double exp2(double x) noexcept
{
    x = std::min(std::max(x, -1022.0), 1024.0);
    const double shifted = x + detail::roundingShift;
    const double n = shifted - detail::roundingShift;
    return detail::powerOfTwo(shifted) * detail::twoToFraction(x - n);
}

// e^x within 2e-10 (relative) for x in [-708, 710]: n = round(x / ln 2), r = x - n ln 2 with ln 2 split in two
// so that n ln 2 is exact, e^x = 2^n 2^(r / ln 2). Without limits, so that a loop over values known to lie in
// that range runs several at once.
inline double expInRange(double x) noexcept
{
    constexpr double log2e = 1.44269504088896340736;
    constexpr double ln2High = 0.693147180369123816490; // 32 significant bits
    constexpr double ln2Low = 1.90821492927058770002e-10;
    const double shifted = x * log2e + detail::roundingShift;
    const double n = shifted - detail::roundingShift;
    const double r = (x - n * ln2High) - n * ln2Low;
    return detail::powerOfTwo(shifted) * detail::twoToFraction(r * log2e);
}

// e^x within 2e-10 (relative), expInRange of x limited to [-708, 710]. Below -708 the answer is e^-708 (3e-308),
// which counts as zero wherever it is used; above 709.8 it is +inf; NaN gives NaN.
inline double exp(double x) noexcept
{
    return expInRange(std::min(std::max(x, -708.0), 710.0));
}

// log2 x for positive, finite, normal x (anything else gives a meaningless number): x = 2^e m with m in
// [sqrt(1/2), sqrt(2)), s = (m - 1) / (m + 1), |s| <= 0.1716, and log2 m = s Q(s^2), Q the Chebyshev fit of
// degree 3 to log2((1 + s) / (1 - s)) / s, relative error 7e-10. So the result is within 4e-10 of log2 x, and
// within 1e-9 of it relative near x = 1; powers of two come out exact.
inline double log2(double x) noexcept
{
    constexpr std::int64_t rootHalfBits = 0x3fe6a09e667f3bcd;
    constexpr std::int64_t mantissaBits = 0x000fffffffffffff;
    constexpr double c0 = 2.88539007980333632958;
    constexpr double c1 = 0.961798838802110003668;
    constexpr double c2 = 0.576715186019023427304;
    constexpr double c3 = 0.431717697458873840078;
    // The exponent of x / sqrt(1/2), and the mantissa moved to the binade of sqrt(1/2).
    const std::int64_t offset = bitsOf(x) - rootHalfBits;
    const auto e = static_cast<double>(offset >> 52);
    const double m = doubleFromBits((offset & mantissaBits) + rootHalfBits);
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    return e + s * ((c0 + c1 * z) + (c2 + c3 * z) * (z * z));
}

// log2 x of a positive, finite, normal float (anything else gives a meaningless number), in double without a
// division, within 5e-9 (relative near x = 1): x = 2^e m with m in [sqrt(1/2), sqrt(2)), m - 1 exact in float,
// log2 x = e + ln(m) / ln 2. Powers of two come out exact. For levels in dB, whose float rounding this stays
// well inside.
inline double log2OfFloat(float x) noexcept
{
    constexpr std::int32_t rootHalfBits = 0x3f3504f3;
    constexpr std::int32_t mantissaBits = 0x007fffff;
    const std::int32_t offset = bitsOf(x) - rootHalfBits;
    const auto e = static_cast<double>(offset >> 23);
    const float m = floatFromBits((offset & mantissaBits) + rootHalfBits);
    return e + detail::logOnePlus(static_cast<double>(m - 1.0f)) * 1.44269504088896340736;
}

// sin(2 pi turns) for |turns| < 2^50, within 6e-16: the whole turns are removed exactly, the rest r is
// folded onto [-1/4, 1/4] by sin(pi - x) = sin(x).
inline double sinTurns(double turns) noexcept
{
    const double r = turns - ((turns + detail::roundingShift) - detail::roundingShift);
    const double magnitude = std::fabs(r);
    return std::copysign(detail::sineOfQuarterTurn(std::min(magnitude, 0.5 - magnitude)), r);
}

// cos(2 pi turns) = sin(2 pi (1/4 - |turns|)), within 6e-16.
inline double cosTurns(double turns) noexcept
{
    return sinTurns(0.25 - std::fabs(turns));
}

// tan(2 pi turns) = sin / cos for |turns| < 1/4, within 4 units in the last place: near 1/4 the cosine's
// argument 1/4 - |turns| is exact, so the steep end keeps its accuracy.
inline double tanTurns(double turns) noexcept
{
    return sinTurns(turns) / cosTurns(turns);
}

// tanh x in float within 1 unit in the last place, for one sample at a time: x + x^3 P(x^2) below |x| = 0.625,
// where 1 - 2 / (e^2|x| + 1) would cancel, and that form with the sign of x above, |x| limited to 10,
// beyond which tanh rounds to +-1 (infinities included; a NaN gives a meaningless number).
inline float tanh(float x) noexcept
{
    const float magnitude = std::fabs(x);
    return magnitude < 0.625f ? detail::tanhSeries(x) : detail::tanhSaturating(std::min(magnitude, 10.0f), x);
}

// The float functions for loops over several samples at once (a waveshaper's sub-samples, a pair of
// channels): written without branches and without float comparisons, which keep a loop from vectorising
// while floating-point exceptions are honoured. Every choice is a bit mask from an integer comparison; in
// code that runs one sample at a time those masks cost moves between register files, and the plain
// versions above are faster.
namespace lanes
{
// a where mask is all ones, b where it is all zeros.
inline float blend(std::int32_t mask, float a, float b) noexcept
{
    return floatFromBits((mask & bitsOf(a)) | (~mask & bitsOf(b)));
}

// All ones where x has its sign bit set (negative numbers and -0), else zeros.
inline std::int32_t signMask(float x) noexcept
{
    return -static_cast<std::int32_t>(bitsOf(x) < 0);
}

// All ones where a < b, else zeros, for a and b that are not negative and not NaN: their bit patterns
// order like their values.
inline std::int32_t belowMask(float a, float b) noexcept
{
    return -static_cast<std::int32_t>(bitsOf(a) < bitsOf(b));
}

// min(a, b) for a and b that are not negative and not NaN.
inline float smaller(float a, float b) noexcept
{
    return blend(belowMask(a, b), a, b);
}

// e^x for x in [-87, 88], where e^x is normal, within 1 unit in the last place.
inline float exp(float x) noexcept
{
    return detail::expOfFloat(x);
}

// tanh x within 1 unit in the last place, the two forms of fastmath::tanh chosen by mask; NaN gives +-1.
inline float tanh(float x) noexcept
{
    const float magnitude = smaller(std::fabs(x), 10.0f);
    return blend(belowMask(magnitude, 0.625f), detail::tanhSeries(x), detail::tanhSaturating(magnitude, x));
}

// tanh x as x P(x^2) / Q(x^2), |x| limited to 9 first (tanh 9 rounds to 1), P of degree 6 and Q of degree 3
// fitted for a relative error of 7e-9; in float within 6 units in the last place and 3.3e-7 of tanh, exactly
// odd and 0 at 0. One division and no exponential: a third of tanh's cost, for a waveshaper's every sub-sample.
inline float tanhRational(float x) noexcept
{
    constexpr float p0 = 0.999999997582584843f;
    constexpr float p1 = 0.130860424630232336f;
    constexpr float p2 = 3.10617964392102566e-3f;
    constexpr float p3 = 1.11762279062807031e-5f;
    constexpr float p4 = -2.03060629014064052e-8f;
    constexpr float p5 = 5.31257441153472531e-11f;
    constexpr float p6 = -8.56718432065586268e-14f;
    constexpr float q1 = 0.464193714762874049f;
    constexpr float q2 = 2.45041621805422974e-2f;
    constexpr float q3 = 2.54930476603211551e-4f;
    const float limited = std::copysign(smaller(std::fabs(x), 9.0f), x);
    const float t = limited * limited;
    const float p = p0 + t * (p1 + t * (p2 + t * (p3 + t * (p4 + t * (p5 + t * p6)))));
    const float q = 1.0f + t * (q1 + t * (q2 + t * q3));
    return limited * p / q;
}

// atan x within 2 units in the last place: |x| is reduced to [0, tan(pi / 8)] by
// atan x = pi / 2 + atan(-1 / x) above tan(3 pi / 8) and pi / 4 + atan((x - 1) / (x + 1)) above tan(pi / 8),
// then an odd polynomial; the sign of x is put back.
inline float atan(float x) noexcept
{
    const float magnitude = std::fabs(x);
    const std::int32_t above3PiOver8 = belowMask(2.414213562373095f, magnitude);
    const std::int32_t abovePiOver8 = belowMask(0.4142135623730950f, magnitude);
    const float reduced = blend(above3PiOver8, -1.0f / magnitude,
                                blend(abovePiOver8, (magnitude - 1.0f) / (magnitude + 1.0f), magnitude));
    // pi / 2 and pi / 4 as a float and the rest, added to the small part first.
    const float base = blend(above3PiOver8, 1.57079637f, blend(abovePiOver8, 0.785398185f, 0.0f));
    const float baseRest = blend(above3PiOver8, -4.37113883e-8f, blend(abovePiOver8, -2.18556942e-8f, 0.0f));
    const float z = reduced * reduced;
    const float series =
        (-3.33329491539e-1f + 1.99777106478e-1f * z) + z * z * (-1.38776856032e-1f + 8.05374449538e-2f * z);
    const float polynomial = series * z * reduced + reduced;
    return std::copysign(base + (polynomial + baseRest), x);
}

// sin(2 pi turns) for |turns| < 2^22, within 3e-7: the whole turns are removed exactly, the rest r is folded
// onto [-1/4, 1/4] by sin(pi - x) = sin(x), then r P(r^2), P a least-squares fit of degree 4 to
// sin(2 pi r) / r (7e-8 in exact arithmetic, the rest is float rounding). For voices whose phases are kept in
// double and whose sines go to a float signal.
inline float sinTurns(float turns) noexcept
{
    constexpr float c0 = 6.28318529f;
    constexpr float c1 = -41.3416823f;
    constexpr float c2 = 81.6025335f;
    constexpr float c3 = -76.5816938f;
    constexpr float c4 = 39.7596240f;
    const float r = turns - ((turns + detail::floatRoundingShift) - detail::floatRoundingShift);
    const float magnitude = std::fabs(r);
    const float folded = std::copysign(smaller(magnitude, 0.5f - magnitude), r);
    const float u = folded * folded;
    const float u2 = u * u;
    return folded * ((c0 + c1 * u) + (c2 + c3 * u) * u2 + c4 * (u2 * u2));
}

// (2 / pi) asin(sin(pi c / 2)), the triangle wave through the origin with slope 1 and a fold at every odd
// integer, exact: c' = c - 4 round(c / 4) lies in [-2, 2], then 2 - c' above 1 and -2 - c' below -1. Every
// step is exact in float. From |c| = 2^24 on, c is an even integer, which folds to 0, and c - 4 (c / 4) is 0.
inline float foldTriangle(float c) noexcept
{
    const float quarter = c * 0.25f;
    const float rounded = (quarter + detail::floatRoundingShift) - detail::floatRoundingShift;
    const float periods = blend(belowMask(std::fabs(quarter), 4194304.0f), rounded, quarter);
    const float centred = c - 4.0f * periods;
    const float reflected = std::copysign(2.0f, centred) - centred;
    return blend(belowMask(1.0f, std::fabs(centred)), reflected, centred);
}
} // namespace lanes

// scale x tanh x in double for a signal held in double and a scale >= 0, without branches or float rounding,
// within 2e-8 scale: |x| limited to 9, where tanh is 1 - 3e-8, then x P(x^2) / Q(x^2), P and Q of degree 4
// fitted for the smallest largest error on [0, 9], the scale taken into the numerator and the sign of x put
// back. One division and no exponential, so that a filter whose feedback runs through several of them in a
// row waits on as few steps as possible.
inline double tanhRational(double x, double scale = 1.0) noexcept
{
    const double magnitude = std::min(std::fabs(x), 9.0);
    const double z = magnitude * magnitude;
    const double z2 = z * z;
    const double p = (9.999999064451756e-1 + 1.337318822443317e-1 * z)
                     + z2 * (3.4865697081989016e-3 + 2.0471595605891634e-5 * z) + z2 * z2 * 1.3183838826202887e-8;
    const double q = (1.0 + 4.6706485126839065e-1 * z) + z2 * (2.5841935222450697e-2 + 3.2713639362793836e-4 * z)
                     + z2 * z2 * 7.702518240691736e-7;
    return std::copysign(magnitude * scale * p / q, x);
}
} // namespace duzazederu::fastmath
