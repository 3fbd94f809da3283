#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Circular buffer of float samples. A write stores at the write index and advances it; a read at
// d samples interpolates linearly between x[i] and x[i + 1] (wrapping) at p = writeIndex - d,
// with d clamped to [1, length - 2]. Read before writing, so a delay of 1 returns the previous sample.
//
// Runs of frames: readSpan gives the reads of several frames at one delay as read() would give them one frame
// at a time, each before its frame's write, and claim hands out those frames' write slots in a row (unclaim
// gives back the last of them, unwritten). Where the positions of a run step by exactly one sample and keep the
// same fraction (everywhere but across the wrap and the few frames where p crosses a power of two, which rounds
// its fraction afresh), the run interpolates neighbours with that one fraction, loops the compiler vectorises.
namespace duzazederu
{
class DelayLine
{
public:
    // Short enough for any caller, long enough that the clamp range [1, length - 2] is never empty.
    static constexpr std::int32_t minimumLength = 8;

    // Sets the length (at least minimumLength), zeroes every sample and rewinds the write index.
    // Storage that is already large enough is reused; only a longer line allocates.
    void resize(std::int32_t newLength)
    {
        size = std::max(newLength, minimumLength);
        sizeAsDouble = static_cast<double>(size);
        longestDelay = static_cast<double>(size - 2);
        samples.assign(static_cast<std::size_t>(size), 0.0f);
        writeIndex = 0;
    }

    std::int32_t length() const noexcept { return size; }
    const float* data() const noexcept { return samples.data(); }

    void write(float sample) noexcept
    {
        samples[static_cast<std::size_t>(writeIndex)] = sample;
        writeIndex = writeIndex + 1 == size ? 0 : writeIndex + 1;
    }

    float read(double delaySamples) const noexcept { return readAt(positionFrom(writeIndex, delaySamples)); }

    // How many frames in a row may take their reads at this delay before any of their writes: those whose
    // reads reach only samples written before the first of them, at least one (whose read comes before its
    // own write, as with read()).
    std::int32_t framesReadableAhead(double delaySamples) const noexcept
    {
        return std::max(static_cast<std::int32_t>(clampedDelay(delaySamples)) - 1, 1);
    }

    // Writes left before the write index wraps, so the most frames claim() takes at once.
    std::int32_t framesBeforeWrap() const noexcept { return size - writeIndex; }

    // out[k] = the read at this delay of frame k of the next `frames`, as read() gives it after k writes, for
    // frames up to framesReadableAhead(delaySamples).
    void readSpan(double delaySamples, std::int32_t frames, float* out) const noexcept
    {
        const double first = positionFrom(writeIndex, delaySamples);
        if (frames > 1)
        {
            const double last = positionFrom(wrapped(writeIndex + frames - 1), delaySamples);
            const auto i = static_cast<std::int32_t>(first);
            const auto iLast = static_cast<std::int32_t>(last);
            // Equal fractions at both ends mean equal fractions between: each is the same exact fraction
            // rounded to a grid at least as fine as the coarser end's.
            if (iLast == i + frames - 1 && iLast + 1 < size
                && last - static_cast<double>(iLast) == first - static_cast<double>(i))
            {
                const auto fraction = static_cast<float>(first - static_cast<double>(i));
                const float* x = samples.data() + i;
                for (std::int32_t k = 0; k < frames; ++k)
                    out[k] = x[k] + (x[k + 1] - x[k]) * fraction;
                return;
            }
        }
        out[0] = readAt(first);
        for (std::int32_t k = 1; k < frames; ++k)
            out[k] = readAfter(k, delaySamples);
    }

    // The read at this delay as read() gives it after `writes` more writes (fewer where negative), for
    // |writes| below the length.
    float readAfter(std::int32_t writes, double delaySamples) const noexcept
    {
        return readAt(positionFrom(wrapped(writeIndex + writes), delaySamples));
    }

    // The write slots of the next `frames` frames (at most framesBeforeWrap()), in a row; the write index
    // moves past them, so take the frames' reads first.
    float* claim(std::int32_t frames) noexcept
    {
        float* slots = samples.data() + writeIndex;
        writeIndex = wrapped(writeIndex + frames);
        return slots;
    }

    // Gives back the last `frames` write slots claimed (at most the length) and not yet written: the write index
    // moves back before them, as if they had never been claimed.
    void unclaim(std::int32_t frames) noexcept { writeIndex = wrapped(writeIndex - frames); }

private:
    double clampedDelay(double delaySamples) const noexcept
    {
        // Written so that a NaN delay falls to the 1-sample bound instead of reaching the index.
        const double delay = delaySamples > 1.0 ? delaySamples : 1.0;
        return delay < longestDelay ? delay : longestDelay;
    }

    std::int32_t wrapped(std::int32_t index) const noexcept
    {
        return index >= size ? index - size : index < 0 ? index + size : index;
    }

    // p = from - d, plus the length where that is negative.
    double positionFrom(std::int32_t from, double delaySamples) const noexcept
    {
        double position = static_cast<double>(from) - clampedDelay(delaySamples);
        if (position < 0.0)
            position += sizeAsDouble;
        return position;
    }

    float readAt(double position) const noexcept
    {
        const auto i = static_cast<std::int32_t>(position);
        // A position a hair below the length can round up to it; that is the first element.
        if (i >= size)
            return samples[0];

        const auto fraction = static_cast<float>(position - static_cast<double>(i));
        const std::int32_t j = i + 1 == size ? 0 : i + 1;
        const float current = samples[static_cast<std::size_t>(i)];
        return current + (samples[static_cast<std::size_t>(j)] - current) * fraction;
    }

    std::vector<float> samples;
    std::int32_t size = 0;
    std::int32_t writeIndex = 0;
    double sizeAsDouble = 0.0;
    double longestDelay = 0.0;
};
} // namespace duzazederu
