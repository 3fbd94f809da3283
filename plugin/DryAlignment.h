#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvo
{
// The dry signal delayed by the engine's latency L, so that bypass and the crossfade line up with the
// processed signal: two lines of L + 1 samples, written before they are read, so the read is L frames old.
// With L = 0 the dry signal is the input itself.
class DryAlignment
{
public:
    void prepare(std::int32_t latencySamples)
    {
        latency = latencySamples;
        const auto length = static_cast<std::size_t>(std::max(latencySamples + 1, 1));
        left.assign(length, 0.0f);
        right.assign(length, 0.0f);
        writeIndex = 0;
    }

    bool delays() const noexcept { return latency > 0; }

    // The frames' delayed dry pair into delayedLeft and delayedRight.
    void align(const float* inLeft, const float* inRight, int frames, float* delayedLeft, float* delayedRight) noexcept
    {
        const auto length = static_cast<std::uint32_t>(left.size());
        for (int i = 0; i < frames; ++i)
        {
            left[writeIndex] = inLeft[i];
            right[writeIndex] = inRight[i];
            writeIndex = writeIndex + 1 == length ? 0 : writeIndex + 1;
            delayedLeft[i] = left[writeIndex];
            delayedRight[i] = right[writeIndex];
        }
    }

private:
    std::int32_t latency = 0;
    std::vector<float> left;
    std::vector<float> right;
    std::uint32_t writeIndex = 0;
};
} // namespace halvo
