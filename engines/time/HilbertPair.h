#pragma once

#include "HilbertCoefficients.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The 129-tap Hilbert transformer on both sides of a stereo signal: per frame, the input 64 frames late
// (direct) and its quadrature q[t] = sum over odd j of h[j] x[t - j], which lags it by a quarter cycle at
// every frequency the window passes. The even taps are zero, so the frames at odd distances are all it
// reads: the history is kept as two rings, frames of even and of odd time, and the quadrature is one dot
// product of 64 stereo frames, laid out so that it runs four lanes wide.
class HilbertPair
{
public:
    static constexpr std::int32_t delayFrames = static_cast<std::int32_t>(hilbertTaps / 2);

    struct Output
    {
        StereoPair direct;
        StereoPair quadrature;
    };

    HilbertPair();

    // Silence in every ring.
    void clear() noexcept;

    Output process(StereoPair in) noexcept;

private:
    static constexpr std::size_t framesPerRing = hilbertTaps / 2; // 64: frames t - 1, t - 3, ... t - 127
    // Each ring holds its frames twice over, newest first, so that the last 64 lie in one run of
    // 2 * 64 floats (left, right, left, right ...) from the ring's position.
    using Ring = std::array<float, 2 * 2 * framesPerRing>;

    // h[2k + 1] twice, for the left and the right float of frame k of a run.
    std::array<float, 2 * framesPerRing> oddTaps {};
    std::array<Ring, 2> rings {};
    std::array<std::size_t, 2> positions {};
    std::size_t now = 0;
};
} // namespace duzazederu
