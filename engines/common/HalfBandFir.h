#pragma once

#include "MathConstants.h"

#include <array>
#include <cmath>
#include <cstddef>

// Linear-phase half-band low-pass of 4K - 1 taps around its centre: h[0] = 1/2, h[m] = 0 for the other even m,
// and h[m] = sin(pi m / 2) / (pi m) w(m) for odd m, w the Kaiser window of shape beta. It passes up to just below
// a quarter of its rate and stops from just above, and H(f) + H(rate / 2 - f) = 1. Run in polyphase form at the
// lower of its two rates, the even taps cost nothing: the centre branch is a plain delay and the 2K odd taps
// are one short FIR. Both channels run together, their samples interleaved (left, right, left, ...), over a
// run of samples at a time, two samples (four lanes) per step, so the sums vectorise across time.
namespace duzazederu
{
namespace halfband
{
// Modified Bessel function of the first kind, order 0, by its series; the window's shape.
inline double besselI0(double x) noexcept
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 32; ++k)
    {
        term *= x / (2.0 * k);
        sum += term * term;
    }
    return sum;
}

// The 2K odd taps h[-(2K - 1)], h[-(2K - 3)] ... h[2K - 1], each scaled by `gain` and written once for each of
// the four lanes, so that a step reads a tap as one aligned vector.
template <std::size_t K>
using LaneTaps = std::array<std::array<float, 4>, 2 * K>;

template <std::size_t K>
LaneTaps<K> oddTaps(double beta, double gain) noexcept
{
    LaneTaps<K> taps {};
    const double halfLength = 2.0 * K - 1.0;
    for (std::size_t i = 0; i < 2 * K; ++i)
    {
        const double m = 2.0 * static_cast<double>(i) - halfLength;
        const double ratio = m / halfLength;
        const double window = besselI0(beta * std::sqrt(1.0 - ratio * ratio)) / besselI0(beta);
        const auto tap = static_cast<float>(gain * std::sin(pi * m / 2.0) / (pi * m) * window);
        taps[i] = { tap, tap, tap, tap };
    }
    return taps;
}

// The odd taps' sum for two samples n and n + 1 of both channels, the four lanes (left n, right n, left n + 1,
// right n + 1), with `oldest` at sample n - (2K - 1): the taps at even and at odd places summed apart, from 0
// and in order, added, and the newest tap's product last. That order is part of the sound: it gives the same
// float result as summing a window of interleaved frames four lanes at a time.
template <std::size_t K>
void oddTapSums(const float* oldest, const LaneTaps<K>& taps, float (&sums)[4]) noexcept
{
    float even[4] = {};
    float odd[4] = {};
    for (std::size_t j = 0; j + 1 < 2 * K; j += 2)
        for (std::size_t lane = 0; lane < 4; ++lane)
            even[lane] += oldest[2 * j + lane] * taps[j][lane];
    for (std::size_t j = 1; j + 1 < 2 * K; j += 2)
        for (std::size_t lane = 0; lane < 4; ++lane)
            odd[lane] += oldest[2 * j + lane] * taps[j][lane];
    for (std::size_t lane = 0; lane < 4; ++lane)
        sums[lane] = even[lane] + odd[lane] + taps[2 * K - 1][lane] * oldest[2 * (2 * K - 1) + lane];
}

// Doubles the rate of `count` samples x from `in`, whose 2K - 1 samples before must be there too: per x[n] the
// centre branch x[n - K] and, half a sample later, the odd taps' interpolation, twice the odd taps so that the
// gain stays 1. store(n, centres, halfway) takes both channels of samples n and n + 1 of each; an odd count
// makes one sample more from in[count]. Delay: 2K samples at the doubled rate.
template <std::size_t K, typename Store>
void upsample(const LaneTaps<K>& taps, const float* in, std::size_t count, Store&& store) noexcept
{
    for (std::size_t n = 0; n < count; n += 2)
    {
        float halfway[4];
        oddTapSums<K>(in + 2 * n - 2 * (2 * K - 1), taps, halfway);
        store(n, in + 2 * n - 2 * K, halfway);
    }
}

// Halves the rate of `count` pairs (first, second) from `firsts` and `seconds`, with the 2K - 1 firsts and K
// seconds before them there too: per pair, the odd taps over the firsts plus half the second of K pairs before,
// which sits at their centre. store(n, out) takes both channels of outputs n and n + 1; an odd count makes one
// output more. Delay: 2K - 1 samples at the lower rate.
template <std::size_t K, typename Store>
void downsample(const LaneTaps<K>& taps, const float* firsts, const float* seconds, std::size_t count,
                Store&& store) noexcept
{
    for (std::size_t n = 0; n < count; n += 2)
    {
        float out[4];
        oddTapSums<K>(firsts + 2 * n - 2 * (2 * K - 1), taps, out);
        const float* centre = seconds + 2 * n - 2 * K;
        for (std::size_t lane = 0; lane < 4; ++lane)
            out[lane] += 0.5f * centre[lane];
        store(n, out);
    }
}
} // namespace halfband
} // namespace duzazederu
