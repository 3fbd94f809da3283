#pragma once

#include "FastMath.h"

#include <array>
#include <cmath>
#include <cstdint>

// 2^x and log2 x in double for loops that feed back into themselves, where the length of the dependency
// chain sets the pace: a table lookup, which runs beside the arithmetic, stands in for most of the
// polynomial of fastmath's exp2 and log2.
// - exp2: x = k + j / 32 + r with |r| <= 1/64, 2^x = 2^k T[j] e^(r ln 2), the exponential a Taylor
//   polynomial of degree 3: relative error 6e-10.
// - log2 of a positive, finite, normal float: x = 2^e m with m in [1, 2), c = 1 + i / 64 the nearest of 65
//   centres, log2 x = e + log2 c + log2(1 + r) with r = m / c - 1, |r| <= 1/128, the logarithm a Taylor
//   polynomial of degree 4: error below 1e-9, relative where |log2 x| < 1 and absolute elsewhere. Powers of
//   two come out exact.
namespace duzazederu::fastmath::tabled
{
namespace detail
{
struct Tables
{
    // 2^(j / 32), j = 0..31.
    std::array<double, 32> powers;
    // log2 c and 1 / c for c = 1 + i / 64, i = 0..64.
    std::array<double, 65> logarithms;
    std::array<double, 65> reciprocals;
};

inline const Tables& tables() noexcept
{
    static const Tables built = [] {
        Tables t {};
        for (std::size_t j = 0; j < t.powers.size(); ++j)
            t.powers[j] = std::exp2(static_cast<double>(j) / 32.0);
        for (std::size_t i = 0; i < t.logarithms.size(); ++i)
        {
            const double centre = 1.0 + static_cast<double>(i) / 64.0;
            t.logarithms[i] = std::log2(centre);
            t.reciprocals[i] = 1.0 / centre;
        }
        return t;
    }();
    return built;
}
} // namespace detail

// Builds the tables; an engine calls it when it is constructed, so that the audio thread never runs the
// one-time set-up.
inline void prepareTables() noexcept
{
    detail::tables();
}

// 2^x for x within [-1000, 1000].
inline double exp2(double x) noexcept
{
    constexpr double ln2 = 0.693147180559945309417;
    const double shifted = x * 32.0 + fastmath::detail::roundingShift;
    const double n = shifted - fastmath::detail::roundingShift;
    const auto steps = static_cast<std::uint64_t>(bitsOf(shifted));
    const double u = (x - n * (1.0 / 32.0)) * ln2;
    const double polynomial = (1.0 + u) + (u * u) * (0.5 + u * (1.0 / 6.0));
    // The whole octaves of n / 32 go into the exponent field of the table's entry.
    const double entry = detail::tables().powers[steps & 31u];
    const auto octaves = static_cast<std::int64_t>(steps << 32) >> 37;
    return doubleFromBits(bitsOf(entry) + static_cast<std::int64_t>(static_cast<std::uint64_t>(octaves) << 52))
           * polynomial;
}

// log2 x for a positive, finite, normal float (anything else gives a meaningless number).
inline double log2(float x) noexcept
{
    constexpr double log2e = 1.44269504088896340736;
    const std::int32_t bits = bitsOf(x);
    const auto e = static_cast<double>((bits >> 23) - 127);
    const std::int32_t mantissa = bits & 0x007fffff;
    // The nearest centre i / 64 to m - 1, from the top bits of the mantissa rounded; unsigned, so that the
    // index needs no widening before the lookup.
    const auto i = static_cast<std::size_t>((static_cast<std::uint32_t>(mantissa) + 0x10000u) >> 17);
    const auto m = static_cast<double>(floatFromBits(mantissa | 0x3f800000));
    const detail::Tables& t = detail::tables();
    const double r = m * t.reciprocals[i] - 1.0;
    const double series = (1.0 - 0.5 * r) + (r * r) * ((1.0 / 3.0) - 0.25 * r);
    return (e + t.logarithms[i]) + r * series * log2e;
}
} // namespace duzazederu::fastmath::tabled
