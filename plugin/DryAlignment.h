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
        lineLeft.assign(length, 0.0f);
        lineRight.assign(length, 0.0f);
        writeIndex = 0;
    }

    bool delays() const noexcept { return latency > 0; }

    // Replaces the frames of left and right with the pair as it came in the latency before.
    void delayInPlace(float* left, float* right, int frames) noexcept
    {
        const auto length = static_cast<std::uint32_t>(lineLeft.size());
        for (int i = 0; i < frames; ++i)
        {
            lineLeft[writeIndex] = left[i];
            lineRight[writeIndex] = right[i];
            writeIndex = writeIndex + 1 == length ? 0 : writeIndex + 1;
            left[i] = lineLeft[writeIndex];
            right[i] = lineRight[writeIndex];
        }
    }

private:
    std::int32_t latency = 0;
    std::vector<float> lineLeft;
    std::vector<float> lineRight;
    std::uint32_t writeIndex = 0;
};
} // namespace halvo
