#pragma once

#include "engines/common/DelayLine.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu
{
// lineCount delay lines of one length written together, each read at its own moving delay every frame. Each
// read is what a DelayLine of that length reads: d clamped to [1, length - 2], the position p = writeIndex - d
// (plus the length below 0), x[i] + (x[i + 1] - x[i]) (p - i) with i = int(p) and x[length] = x[0]. The lines
// share the write index, so that the positions of all lines are worked out side by side, and lie one after
// the other in one block, so that each line's reads and writes stay sequential streams in memory.
template <std::size_t lineCount>
class ModulatedLines
{
public:
    using Frame = std::array<float, lineCount>;

    // Sets the length (at least a DelayLine's minimum), zeroes every sample and rewinds the write index.
    void resize(std::int32_t newLength)
    {
        size = std::max(newLength, DelayLine::minimumLength);
        samples.assign(static_cast<std::size_t>(size) * lineCount, 0.0f);
        writeIndex = 0;
    }

    // Line k read at delaysSamples[k], for every k.
    Frame read(const std::array<double, lineCount>& delaysSamples) const noexcept
    {
        const double length = static_cast<double>(size);
        const double longestDelay = static_cast<double>(size - 2);
        const double now = static_cast<double>(writeIndex);
        std::array<std::int32_t, lineCount> first {};
        std::array<float, lineCount> fractions {};
        for (std::size_t k = 0; k < lineCount; ++k)
        {
            // Written so that a NaN delay falls to the 1-sample bound instead of reaching the index.
            double delay = delaysSamples[k] > 1.0 ? delaysSamples[k] : 1.0;
            delay = delay < longestDelay ? delay : longestDelay;
            double position = now - delay;
            position = position < 0.0 ? position + length : position;
            const auto i = static_cast<std::int32_t>(position);
            fractions[k] = static_cast<float>(position - static_cast<double>(i));
            // A position a hair below the length can round up to it; that is the first element.
            first[k] = i < size ? i : 0;
        }
        Frame read {};
        for (std::size_t k = 0; k < lineCount; ++k)
        {
            const std::int32_t next = first[k] + 1 == size ? 0 : first[k] + 1;
            const float* line = samples.data() + k * static_cast<std::size_t>(size);
            const float current = line[first[k]];
            const float following = line[next];
            read[k] = current + (following - current) * fractions[k];
        }
        return read;
    }

    void write(const Frame& frame) noexcept
    {
        for (std::size_t k = 0; k < lineCount; ++k)
            samples[k * static_cast<std::size_t>(size) + static_cast<std::size_t>(writeIndex)] = frame[k];
        writeIndex = writeIndex + 1 == size ? 0 : writeIndex + 1;
    }

private:
    std::vector<float> samples;
    std::int32_t size = 0;
    std::int32_t writeIndex = 0;
};
} // namespace duzazederu
