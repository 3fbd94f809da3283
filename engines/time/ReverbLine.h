#pragma once

#include "LineLengths.h"
#include "engines/common/DelayLine.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu
{
// The storage of a ring of at least `length` samples: the next power of two, so that wrapping is a mask.
inline std::size_t powerOfTwoStorage(std::int32_t length) noexcept
{
    std::size_t storage = 1;
    while (storage < static_cast<std::size_t>(length))
        storage *= 2;
    return storage;
}

// A reverb's delay line, read at taps worked out ahead. It reads what a DelayLine of the same length reads at
// the same delay d: d clamped to [1, length - 2], then x[i] + (x[i + 1] - x[i]) f at the position
// writeIndex - d = i + f. A tap holds the whole distance back to x[i] and the fraction f, so that a read is
// two loads and one interpolation instead of the position's arithmetic in double on every frame, and the
// storage is a power of two long, so that wrapping is a mask.
class ReverbLine
{
public:
    struct Tap
    {
        std::uint32_t back = 1; // from the write index to x[i]
        float fraction = 0.0f;
    };

    // Sets the nominal length (at least DelayLine's minimum), zeroes every sample and rewinds the write index.
    void resize(std::int32_t newLength)
    {
        size = std::max(newLength, DelayLine::minimumLength);
        const std::size_t storage = powerOfTwoStorage(size);
        samples.assign(storage, 0.0f);
        mask = static_cast<std::uint32_t>(storage - 1);
        writeIndex = 0;
    }

    std::int32_t length() const noexcept { return size; }

    // The tap at delaySamples. A NaN delay falls to 1, as it does in DelayLine.
    Tap tap(double delaySamples) const noexcept { return tapOnLength(delaySamples, size); }

    // The tap at delaySamples on a line of the nominal length.
    static Tap tapOnLength(double delaySamples, std::int32_t length) noexcept
    {
        double delay = delaySamples > 1.0 ? delaySamples : 1.0;
        const double longestDelay = static_cast<double>(length - 2);
        delay = delay < longestDelay ? delay : longestDelay;
        // The position a line of the nominal length computes once it has wrapped: length - d.
        const double position = static_cast<double>(length) - delay;
        const auto i = static_cast<std::int32_t>(position);
        return { static_cast<std::uint32_t>(length - i), static_cast<float>(position - static_cast<double>(i)) };
    }

    float read(Tap at) const noexcept
    {
        const std::uint32_t i = (writeIndex - at.back) & mask;
        const float current = samples[i];
        return current + (samples[(i + 1) & mask] - current) * at.fraction;
    }

    void write(float sample) noexcept
    {
        samples[writeIndex] = sample;
        writeIndex = (writeIndex + 1) & mask;
    }

private:
    std::vector<float> samples;
    std::int32_t size = 0;
    std::uint32_t mask = 0;
    std::uint32_t writeIndex = 0;
};

// Every line of the set at the length for the rate, silent.
template <std::size_t lineCount>
void resizeLines(std::array<ReverbLine, lineCount>& lines, LineLength length, double sampleRate)
{
    for (ReverbLine& line : lines)
        line.resize(length.at(sampleRate));
}
} // namespace duzazederu
