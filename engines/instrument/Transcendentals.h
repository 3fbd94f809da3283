#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// sin, 2^x, e^x and tanh for the per-sample paths, where the C library's general-purpose versions cost
// more than a voice may spend. sin, 2^x and e^x are within three units in the last place of a double over
// the domain stated with each, so that rounded to float they give the C library's results but for a rare
// last bit; tanh is within one unit in the last place of its float result. sin, 2^x and e^x are written
// without branches, so that loops over several voices can run them side by side.
namespace duzazederu::instrument
{
namespace transcendentals
{
// Adding 1.5 * 2^52 pushes the fraction out of a double's mantissa: subtracting it again leaves x rounded
// to the nearest integer, and the low mantissa bits of the sum hold that integer (|x| < 2^51).
constexpr double roundingShift = 6755399441055744.0;

// 2^n from the sum n + roundingShift: n + 1023 shifted into the exponent field (n in [-1022, 1023]).
inline double powerOfTwo(double shifted) noexcept
{
    std::uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    bits = (bits + 1023u) << 52;
    double result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

// 2^f for |f| <= 1/2: Chebyshev fit of degree 11, relative error 3e-18 before rounding. Evaluated by
// Estrin's scheme (pairs, then pairs of pairs) for a short chain of dependent operations.
inline double twoToFraction(double f) noexcept
{
    constexpr double c0 = 1.0;
    constexpr double c1 = 0.693147180559945309254;
    constexpr double c2 = 0.240226506959101595672;
    constexpr double c3 = 0.0555041086648216270395;
    constexpr double c4 = 0.00961812910758725666806;
    constexpr double c5 = 0.00133335581464064706971;
    constexpr double c6 = 0.000154035304637243542086;
    constexpr double c7 = 0.0000152527338415567725893;
    constexpr double c8 = 0.00000132154325359123761665;
    constexpr double c9 = 1.01780570877339411046e-7;
    constexpr double c10 = 7.07419429728852100556e-9;
    constexpr double c11 = 4.45581790833606449298e-10;
    const double f2 = f * f;
    const double f4 = f2 * f2;
    const double f8 = f4 * f4;
    const double low = (c0 + c1 * f) + (c2 + c3 * f) * f2 + ((c4 + c5 * f) + (c6 + c7 * f) * f2) * f4;
    const double high = (c8 + c9 * f) + (c10 + c11 * f) * f2;
    return low + high * f8;
}
} // namespace transcendentals

// sin(2 pi turns) for |turns| < 2^50. The whole turns are removed exactly, the rest is folded onto
// |r| <= 1/4 by sin(pi - x) = sin(x), and sin(2 pi r) = r P(r^2) with P a Chebyshev fit of degree 8
// (absolute error 1.3e-18 before rounding), evaluated by Estrin's scheme like 2^f.
inline double sineOfTurns(double turns) noexcept
{
    using transcendentals::roundingShift;
    constexpr double c0 = 6.28318530717958647562;
    constexpr double c1 = -41.3417022403997568619;
    constexpr double c2 = 81.6052492760736151831;
    constexpr double c3 = -76.7058597528249192085;
    constexpr double c4 = 42.05869392542868225;
    constexpr double c5 = -15.0946416761179000928;
    constexpr double c6 = 3.8199280942271642021;
    constexpr double c7 = -0.71773379214134533133;
    constexpr double c8 = 0.100896955016468111627;
    const double r = turns - ((turns + roundingShift) - roundingShift);
    const double magnitude = std::fabs(r);
    const double folded = std::min(magnitude, 0.5 - magnitude);
    const double u = folded * folded;
    const double u2 = u * u;
    const double u4 = u2 * u2;
    const double low = (c0 + c1 * u) + (c2 + c3 * u) * u2 + ((c4 + c5 * u) + (c6 + c7 * u) * u2) * u4;
    return std::copysign(folded * (low + c8 * (u4 * u4)), r);
}

// 2^x for x up to 1023; below -1022 the answer is 2^-1022, the smallest normal double, which counts as
// zero wherever it is used.
inline double exponent2(double x) noexcept
{
    using transcendentals::roundingShift;
    x = std::max(x, -1022.0);
    const double shifted = x + roundingShift;
    const double n = shifted - roundingShift;
    return transcendentals::powerOfTwo(shifted) * transcendentals::twoToFraction(x - n);
}

// e^x for x up to 709; below -708 the answer is e^-708 (3e-308), which counts as zero wherever it is used.
// n = round(x / ln 2), r = x - n ln 2 with ln 2 split in two so that n ln 2 is exact, e^x = 2^n 2^(r / ln 2).
inline double exponential(double x) noexcept
{
    using transcendentals::roundingShift;
    constexpr double log2e = 1.44269504088896340736;
    constexpr double ln2High = 0.693147180369123816490; // 32 significant bits
    constexpr double ln2Low = 1.90821492927058770002e-10;
    x = std::max(x, -708.0);
    const double shifted = x * log2e + roundingShift;
    const double n = shifted - roundingShift;
    const double r = (x - n * ln2High) - n * ln2Low;
    return transcendentals::powerOfTwo(shifted) * transcendentals::twoToFraction(r * log2e);
}

// tanh(x) = (1 - e^(-2|x|)) / (1 + e^(-2|x|)) with the sign of x, in double, returned as float. Near 0,
// where that difference cancels, x (1 - x^2 / 3) takes over (below |x| = 1e-4, both agree to 1e-17).
// e^(-2|x|) is taken as 2^(-2 log2(e) |x|): the rounding of that product (a relative 2e-15 at most where
// tanh is still below 1 as a float) is far below the float result's last place, and the shorter range
// reduction keeps this off the critical path of a voice.
inline float hyperbolicTangent(float x) noexcept
{
    constexpr double minusTwoLog2e = -2.0 * 1.44269504088896340736;
    const double a = std::fabs(static_cast<double>(x));
    const double t = exponent2(minusTwoLog2e * a);
    const double large = (1.0 - t) / (1.0 + t);
    const double small = a * (1.0 - a * a / 3.0);
    return static_cast<float>(std::copysign(a < 1.0e-4 ? small : large, static_cast<double>(x)));
}
} // namespace duzazederu::instrument
