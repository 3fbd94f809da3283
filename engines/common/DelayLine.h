#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Circular buffer of float samples. A write stores at the write index and advances it; a read at
// d samples interpolates linearly between x[i] and x[i + 1] (wrapping) at p = writeIndex - d,
// with d clamped to [1, length - 2]. Read before writing, so a delay of 1 returns the previous sample.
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

    float read(double delaySamples) const noexcept
    {
        // Written so that a NaN delay falls to the 1-sample bound instead of reaching the index.
        double delay = delaySamples > 1.0 ? delaySamples : 1.0;
        delay = delay < longestDelay ? delay : longestDelay;

        double position = static_cast<double>(writeIndex) - delay;
        if (position < 0.0)
            position += sizeAsDouble;

        const auto i = static_cast<std::int32_t>(position);
        // A position a hair below the length can round up to it; that is the first element.
        if (i >= size)
            return samples[0];

        const auto fraction = static_cast<float>(position - static_cast<double>(i));
        const std::int32_t j = i + 1 == size ? 0 : i + 1;
        const float current = samples[static_cast<std::size_t>(i)];
        return current + (samples[static_cast<std::size_t>(j)] - current) * fraction;
    }

private:
    std::vector<float> samples;
    std::int32_t size = 0;
    std::int32_t writeIndex = 0;
    double sizeAsDouble = 0.0;
    double longestDelay = 0.0;
};
} // namespace duzazederu
