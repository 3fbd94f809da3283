#pragma once

#include "MathConstants.h"
#include "StereoPair.h"
#include "StereoWindow.h"

#include <array>
#include <cmath>
#include <cstddef>

// Linear-phase half-band low-pass of 4K - 1 taps around its centre: h[0] = 1/2, h[m] = 0 for the other even m,
// and h[m] = sin(pi m / 2) / (pi m) w(m) for odd m, w the Kaiser window of shape beta. It passes up to just below
// a quarter of its rate and stops from just above, and H(f) + H(rate / 2 - f) = 1. Run in polyphase form at the
// lower of its two rates, the even taps cost nothing: the centre branch is a plain delay and the 2K odd taps
// are one short FIR. Both channels run together, their samples interleaved, so the sums vectorise.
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

// The 2K odd taps h[-(2K - 1)], h[-(2K - 3)] ... h[2K - 1], each scaled by `gain` and written twice (left, right).
template <std::size_t K>
std::array<float, 4 * K> oddTaps(double beta, double gain) noexcept
{
    std::array<float, 4 * K> taps {};
    const double halfLength = 2.0 * K - 1.0;
    for (std::size_t i = 0; i < 2 * K; ++i)
    {
        const double m = 2.0 * static_cast<double>(i) - halfLength;
        const double ratio = m / halfLength;
        const double window = besselI0(beta * std::sqrt(1.0 - ratio * ratio)) / besselI0(beta);
        const auto tap = static_cast<float>(gain * std::sin(pi * m / 2.0) / (pi * m) * window);
        taps[2 * i] = tap;
        taps[2 * i + 1] = tap;
    }
    return taps;
}

// Sum over the window of samples times taps, both interleaved; four independent partial sums, which vectorise.
template <std::size_t count>
StereoPair interleavedDot(const float* samples, const std::array<float, count>& taps) noexcept
{
    static_assert(count % 4 == 0, "whole groups of two frames");
    float sums[4] = {};
    for (std::size_t i = 0; i < count; i += 4)
        for (std::size_t lane = 0; lane < 4; ++lane)
            sums[lane] += samples[i + lane] * taps[i + lane];
    return { sums[0] + sums[2], sums[1] + sums[3] };
}

// A window read one frame on from its oldest, before the newest frame is written, holds the frames that stay plus
// its own oldest again (its copy lies just past the run); the newest tap moves out to meet the new frame in
// registers, and the tap under the stale frame becomes 0. Reading the window only after writing to it would make
// the processor wait for those stores.
template <std::size_t count>
std::array<float, count> withoutNewestTap(std::array<float, count> taps, float& newest) noexcept
{
    newest = taps[count - 1];
    taps[count - 1] = 0.0f;
    taps[count - 2] = 0.0f;
    return taps;
}

// Doubles the rate: per input frame x[n], the centre branch x[n - K] and, half a frame later, the odd taps'
// interpolation, twice the odd taps so that the gain stays 1. Delay: 2K frames at the doubled rate.
template <std::size_t K>
class Upsampler
{
public:
    explicit Upsampler(double beta) noexcept : taps(withoutNewestTap(oddTaps<K>(beta, 2.0), newestTap)) {}

    struct Pair
    {
        StereoPair first;
        StereoPair second;
    };

    // The window is read before x joins it (see withoutNewestTap).
    Pair process(StereoPair x) noexcept
    {
        const StereoPair older = interleavedDot(window.run() + 2, taps);
        const Pair out { window.frame(K), { older.left + newestTap * x.left, older.right + newestTap * x.right } };
        window.push(x);
        return out;
    }

    void reset() noexcept { window.reset(); }

private:
    float newestTap = 0.0f;
    std::array<float, 4 * K> taps;
    StereoWindow<2 * K> window;
};

// Halves the rate: per pair of input frames (first, second), the odd taps over the first frames plus half the
// second frame of K pairs before, which sits at their centre. Delay: 2K - 1 frames at the input's rate.
template <std::size_t K>
class Downsampler
{
public:
    explicit Downsampler(double beta) noexcept : taps(withoutNewestTap(oddTaps<K>(beta, 1.0), newestTap)) {}

    // The windows are read before the pair joins them (see withoutNewestTap).
    StereoPair process(StereoPair first, StereoPair second) noexcept
    {
        const StereoPair older = interleavedDot(firsts.run() + 2, taps);
        const StereoPair centre = seconds.frame(1);
        firsts.push(first);
        seconds.push(second);
        return { older.left + newestTap * first.left + 0.5f * centre.left,
                 older.right + newestTap * first.right + 0.5f * centre.right };
    }

    void reset() noexcept
    {
        firsts.reset();
        seconds.reset();
    }

private:
    float newestTap = 0.0f;
    std::array<float, 4 * K> taps;
    StereoWindow<2 * K> firsts;
    StereoWindow<K + 1> seconds;
};
} // namespace halfband
} // namespace duzazederu
