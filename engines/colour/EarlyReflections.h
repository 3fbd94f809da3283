#pragma once

#include "engines/common/DelayLine.h"
#include "engines/common/StereoPair.h"

namespace duzazederu
{
// Two early reflections per channel from a 0.1 s buffer: out = z + room (0.4 z[n - d1] + 0.2 z[n - d2]), with
// d1 = 23 ms on the left and 31 ms on the right, d2 = 47 ms on both, read with linear interpolation.
class EarlyReflections
{
public:
    void prepare(double sampleRate)
    {
        const auto length = static_cast<std::int32_t>(0.1 * sampleRate) + 4;
        leftLine.resize(length);
        rightLine.resize(length);
        firstLeft = static_cast<float>(0.023 * sampleRate);
        firstRight = static_cast<float>(0.031 * sampleRate);
        second = static_cast<float>(0.047 * sampleRate);
    }

    StereoPair process(StereoPair z, float room) noexcept
    {
        const StereoPair out { z.left + room * (0.4f * leftLine.read(firstLeft) + 0.2f * leftLine.read(second)),
                               z.right + room * (0.4f * rightLine.read(firstRight) + 0.2f * rightLine.read(second)) };
        leftLine.write(z.left);
        rightLine.write(z.right);
        return out;
    }

private:
    DelayLine leftLine;
    DelayLine rightLine;
    float firstLeft = 0.0f;
    float firstRight = 0.0f;
    float second = 0.0f;
};
} // namespace duzazederu
