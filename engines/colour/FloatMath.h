#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// exp and tanh in float within 1 ulp of the exactly rounded value, atan within 2 ulp, and the triangle fold
// (2 / pi) asin(sin(pi c / 2)), exact. Written without branches and without float comparisons (which keep
// a loop from vectorising while floating-point exceptions are honoured): every choice is a bit mask from
// an integer comparison, so that a loop over a few samples vectorises. The waveshaper evaluates the four
// sub-samples of both channels together this way. Polynomial coefficients from Cephes (S. Moshier),
// evaluated in Estrin's scheme for a shorter dependency chain.
namespace duzazederu::floatmath
{
inline std::int32_t bitsOf(float x) noexcept
{
    std::int32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline float fromBits(std::int32_t bits) noexcept
{
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// a where mask is all ones, b where it is all zeros.
inline float blend(std::int32_t mask, float a, float b) noexcept
{
    return fromBits((mask & bitsOf(a)) | (~mask & bitsOf(b)));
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

// 1.5 * 2^23: adding it to x with |x| < 2^22 leaves x rounded to an integer (ties to even), in the low bits.
constexpr float roundingShifter = 12582912.0f;

// x rounded to the nearest integer (ties to even), for |x| < 2^22.
inline float roundSmall(float x) noexcept
{
    return (x + roundingShifter) - roundingShifter;
}

// e^x for x in [-87, 88], where e^x is normal: x = n ln 2 + r with |r| <= ln 2 / 2 (ln 2 split in two
// parts so that n ln 2 is exact), a degree-6 polynomial for e^r, and n added to its exponent field.
inline float exp(float x) noexcept
{
    // Shifted up by 23 bits, the rounding sum's low bits are n in the exponent field (its own exponent and
    // leading bit shift out).
    const float shifted = x * 1.44269504088896341f + roundingShifter;
    const float n = shifted - roundingShifter;
    const auto exponentStep = static_cast<std::int32_t>(static_cast<std::uint32_t>(bitsOf(shifted)) << 23);
    float r = x - n * 0.693359375f;
    r = r - n * -2.12194440e-4f;
    const float r2 = r * r;
    const float r4 = r2 * r2;
    const float p = (5.0000001201e-1f + 1.6666665459e-1f * r) + r2 * (4.1665795894e-2f + 8.3334519073e-3f * r)
        + r4 * (1.3981999507e-3f + 1.9875691500e-4f * r);
    const float er = p * r2 + r + 1.0f;
    return fromBits(bitsOf(er) + exponentStep);
}

// tanh x: an odd polynomial below |x| = 0.625, where 1 - 2 / (e^2|x| + 1) would cancel, and that form with the
// sign of x above. |x| is limited to 10, beyond which tanh rounds to +-1.
inline float tanh(float x) noexcept
{
    const float magnitude = smaller(std::fabs(x), 10.0f);
    const float z = x * x;
    const float z2 = z * z;
    const float series = (-3.33332819422e-1f + 1.33314422036e-1f * z)
        + z2 * (-5.37397155531e-2f + 2.06390887954e-2f * z) + z2 * z2 * -5.70498872745e-3f;
    const float polynomial = series * z * x + x;
    const float saturating = std::copysign(1.0f - 2.0f / (exp(2.0f * magnitude) + 1.0f), x);
    return blend(belowMask(magnitude, 0.625f), polynomial, saturating);
}

// atan x: |x| is reduced to [0, tan(pi / 8)] by atan x = pi / 2 + atan(-1 / x) above tan(3 pi / 8) and
// pi / 4 + atan((x - 1) / (x + 1)) above tan(pi / 8), then an odd polynomial; the sign of x is put back.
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

// (2 / pi) asin(sin(pi c / 2)), the triangle wave through the origin with slope 1 and a fold at every odd
// integer: c' = c - 4 round(c / 4) lies in [-2, 2], then 2 - c' above 1 and -2 - c' below -1. Every step is
// exact in float. From |c| = 2^24 on, c is an even integer, which folds to 0, and c - 4 (c / 4) is 0.
inline float foldTriangle(float c) noexcept
{
    const float quarter = c * 0.25f;
    const float periods = blend(belowMask(std::fabs(quarter), 4194304.0f), roundSmall(quarter), quarter);
    const float centred = c - 4.0f * periods;
    const float reflected = std::copysign(2.0f, centred) - centred;
    return blend(belowMask(1.0f, std::fabs(centred)), reflected, centred);
}
} // namespace duzazederu::floatmath
