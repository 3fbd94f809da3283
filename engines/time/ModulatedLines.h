#pragma once

#include "engines/common/DelayLine.h"
#include "engines/common/WideBuild.h"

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
//
// Runs of frames: locate works out where one line's reads of the next frames stand, each as read() would
// find it after that frame's earlier writes, a loop over the frames the compiler vectorises; readAt then
// takes them. This holds for as many frames as framesReadableAhead allows, whose reads reach only samples
// written before the first of them.
template <std::size_t lineCount>
class ModulatedLines
{
public:
    using Frame = std::array<float, lineCount>;

    // Where a read stands: x[first] and its fraction of the way to the next sample.
    struct Position
    {
        std::int32_t first;
        float fraction;
    };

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
        Frame read {};
        for (std::size_t k = 0; k < lineCount; ++k)
        {
            std::int32_t first = 0;
            float fraction = 0.0f;
            locate(&delaysSamples[k], 1, &first, &fraction);
            read[k] = readAt(k, { first, fraction });
        }
        return read;
    }

    // How many frames in a row may take their reads, at delays of at least shortestDelay, before any of their
    // writes: at least one, whose reads come before its own write.
    std::int32_t framesReadableAhead(double shortestDelay) const noexcept
    {
        return std::max(static_cast<std::int32_t>(clampedDelay(shortestDelay)) - 1, 1);
    }

    // Where the read at delaysSamples[n] of frame n of the next `frames` stands, as read() finds it after n
    // more writes: first[n] and fractions[n]. For frames up to framesReadableAhead of the shortest delay.
    HALVO_INLINE_INTO_BOTH_WIDTHS void locate(const double* delaysSamples, std::size_t frames, std::int32_t* first,
                                              float* fractions) const noexcept
    {
        const double length = static_cast<double>(size);
        for (std::size_t n = 0; n < frames; ++n)
        {
            std::int32_t now = writeIndex + static_cast<std::int32_t>(n);
            now = now >= size ? now - size : now;
            double position = static_cast<double>(now) - clampedDelay(delaysSamples[n]);
            position = position < 0.0 ? position + length : position;
            const auto i = static_cast<std::int32_t>(position);
            fractions[n] = static_cast<float>(position - static_cast<double>(i));
            // A position a hair below the length can round up to it; that is the first element.
            first[n] = i < size ? i : 0;
        }
    }

    // Line k read where locate put it.
    HALVO_INLINE_INTO_BOTH_WIDTHS float readAt(std::size_t line, Position at) const noexcept
    {
        const std::int32_t next = at.first + 1 == size ? 0 : at.first + 1;
        const float* x = samples.data() + line * static_cast<std::size_t>(size);
        const float current = x[at.first];
        const float following = x[next];
        return current + (following - current) * at.fraction;
    }

    void write(const Frame& frame) noexcept
    {
        for (std::size_t k = 0; k < lineCount; ++k)
            samples[k * static_cast<std::size_t>(size) + static_cast<std::size_t>(writeIndex)] = frame[k];
        writeIndex = writeIndex + 1 == size ? 0 : writeIndex + 1;
    }

private:
    // Written so that a NaN delay falls to the 1-sample bound instead of reaching the index.
    HALVO_INLINE_INTO_BOTH_WIDTHS double clampedDelay(double delaySamples) const noexcept
    {
        const double delay = delaySamples > 1.0 ? delaySamples : 1.0;
        const double longestDelay = static_cast<double>(size - 2);
        return delay < longestDelay ? delay : longestDelay;
    }

    std::vector<float> samples;
    std::int32_t size = 0;
    std::int32_t writeIndex = 0;
};
} // namespace duzazederu
