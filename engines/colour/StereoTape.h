#pragma once

#include "engines/common/DelayLine.h"
#include "engines/common/StereoPair.h"

#include <cstdint>

namespace duzazederu
{
// Both channels' recorded history. A frame is recorded, then read back at a delay in samples, interpolated
// linearly; read after the recording, d samples back is the frame recorded d - 1 frames before the current.
class StereoTape
{
public:
    // Sets the length in samples and erases the tape; only a longer tape allocates.
    void resize(std::int32_t length)
    {
        left.resize(length);
        right.resize(length);
    }

    std::int32_t length() const noexcept { return left.length(); }

    void record(StereoPair frame) noexcept
    {
        left.write(frame.left);
        right.write(frame.right);
    }

    StereoPair read(double delaySamples) const noexcept
    {
        return { left.read(delaySamples), right.read(delaySamples) };
    }

    // The frame recorded exactly `frames` frames before the last one, after it was recorded.
    StereoPair recordedBefore(std::int32_t frames) const noexcept { return read(static_cast<double>(frames) + 1.0); }

private:
    DelayLine left;
    DelayLine right;
};
} // namespace duzazederu
