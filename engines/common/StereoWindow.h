#pragma once

#include "StereoPair.h"

#include <array>
#include <cstddef>

namespace duzazederu
{
// The last `frames` stereo frames, oldest first, interleaved left and right in one contiguous run: each frame
// is written twice, `frames` apart, so the run never wraps.
template <std::size_t frames>
class StereoWindow
{
public:
    void push(StereoPair x) noexcept
    {
        samples[2 * oldest] = x.left;
        samples[2 * oldest + 1] = x.right;
        samples[2 * (oldest + frames)] = x.left;
        samples[2 * (oldest + frames) + 1] = x.right;
        oldest = oldest + 1 == frames ? 0 : oldest + 1;
    }

    // The window: 2 frames floats. frame(0) is the oldest, `frames - 1` frames before the newest.
    const float* run() const noexcept { return samples.data() + 2 * oldest; }
    StereoPair frame(std::size_t fromOldest) const noexcept
    {
        return { run()[2 * fromOldest], run()[2 * fromOldest + 1] };
    }

    void reset() noexcept
    {
        samples = {};
        oldest = 0;
    }

private:
    std::array<float, 4 * frames> samples {};
    std::size_t oldest = 0;
};
} // namespace duzazederu
