#pragma once

#include "MathConstants.h"
#include "WideBuild.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

// Linear-phase half-band low-pass of 4K - 1 taps around its centre: h[0] = 1/2, h[m] = 0 for the other even m,
// and h[m] = sin(pi m / 2) / (pi m) w(m) for odd m, w the Kaiser window of shape beta. It passes up to just below
// a quarter of its rate and stops from just above, and H(f) + H(rate / 2 - f) = 1. Run in polyphase form at the
// lower of its two rates, the even taps cost nothing: the centre branch is a plain delay and the 2K odd taps
// are one short FIR. Both channels run together, their samples interleaved (left, right, left, ...), over a
// run of samples at a time, four samples (eight lanes) per step, so the sums vectorise across time. Every lane
// sums in the same order whatever the width, so one AVX2 vector or two SSE vectors give the same floats.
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

// Lanes per step: both channels of four samples, one AVX2 vector or two SSE vectors.
constexpr std::size_t stepLanes = 8;
typedef float StepVector __attribute__((vector_size(stepLanes * sizeof(float))));

// The 2K odd taps h[-(2K - 1)], h[-(2K - 3)] ... h[2K - 1], each scaled by `gain` and written once for each of
// the eight lanes, so that a step reads a tap as whole vectors.
template <std::size_t K>
using LaneTaps = std::array<std::array<float, stepLanes>, 2 * K>;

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
        taps[i].fill(tap);
    }
    return taps;
}

// The odd taps' sum for four samples n to n + 3 of both channels, the eight lanes (left n, right n, left n + 1,
// ... right n + 3), with `oldest` at sample n - (2K - 1): the taps at even and at odd places summed apart, from
// 0 and in order, added, and the newest tap's product last. That order is part of the sound: it gives the same
// float result as summing a window of interleaved frames four lanes at a time.
template <std::size_t K>
HALVO_INLINE_INTO_BOTH_WIDTHS void oddTapSums(const float* oldest, const LaneTaps<K>& taps,
                                              float (&sums)[stepLanes]) noexcept
{
    StepVector x;
    StepVector h;
    StepVector even = {};
    StepVector odd = {};
    for (std::size_t j = 0; j + 1 < 2 * K; j += 2)
    {
        std::memcpy(&x, oldest + 2 * j, sizeof x);
        std::memcpy(&h, taps[j].data(), sizeof h);
        even += x * h;
    }
    for (std::size_t j = 1; j + 1 < 2 * K; j += 2)
    {
        std::memcpy(&x, oldest + 2 * j, sizeof x);
        std::memcpy(&h, taps[j].data(), sizeof h);
        odd += x * h;
    }
    std::memcpy(&x, oldest + 2 * (2 * K - 1), sizeof x);
    std::memcpy(&h, taps[2 * K - 1].data(), sizeof h);
    const StepVector total = even + odd + h * x;
    std::memcpy(sums, &total, sizeof sums);
}

// Doubles the rate of `count` samples x from `in`, whose 2K - 1 samples before must be there too: per x[n] the
// centre branch x[n - K] and, half a sample later, the odd taps' interpolation, twice the odd taps so that the
// gain stays 1. store(n, centres, halfway) takes both channels of samples n and n + 1 of each; a count short of
// a multiple of four makes up to three samples more from in[count] on. Delay: 2K samples at the doubled rate.
template <std::size_t K, typename Store>
HALVO_INLINE_INTO_BOTH_WIDTHS void upsample(const LaneTaps<K>& taps, const float* in, std::size_t count,
                                            Store&& store) noexcept
{
    for (std::size_t n = 0; n < count; n += 4)
    {
        float halfway[stepLanes];
        oddTapSums<K>(in + 2 * n - 2 * (2 * K - 1), taps, halfway);
        store(n, in + 2 * n - 2 * K, halfway);
        store(n + 2, in + 2 * n + 4 - 2 * K, halfway + 4);
    }
}

// Halves the rate of `count` pairs (first, second) from `firsts` and `seconds`, with the 2K - 1 firsts and K
// seconds before them there too: per pair, the odd taps over the firsts plus half the second of K pairs before,
// which sits at their centre. store(n, out) takes both channels of outputs n and n + 1; a count short of a
// multiple of four makes up to three outputs more. Delay: 2K - 1 samples at the lower rate.
template <std::size_t K, typename Store>
HALVO_INLINE_INTO_BOTH_WIDTHS void downsample(const LaneTaps<K>& taps, const float* firsts, const float* seconds,
                                              std::size_t count, Store&& store) noexcept
{
    for (std::size_t n = 0; n < count; n += 4)
    {
        float out[stepLanes];
        oddTapSums<K>(firsts + 2 * n - 2 * (2 * K - 1), taps, out);
        const float* centre = seconds + 2 * n - 2 * K;
        for (std::size_t lane = 0; lane < stepLanes; ++lane)
            out[lane] += 0.5f * centre[lane];
        store(n, out);
        store(n + 2, out + 4);
    }
}
} // namespace halfband
} // namespace duzazederu
