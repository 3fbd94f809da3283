#pragma once

#include "ReverbLine.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu
{
// lineCount reverb lines of one nominal length written together, each read at its own fixed tap: line k reads
// what a ReverbLine reads at tap k. The lines share the write index and lie interleaved, frame by frame, so
// that a frame's writes are one contiguous store and the reads' indices and interpolations run side by side.
template <std::size_t lineCount>
class TankLines
{
public:
    using Frame = std::array<float, lineCount>;

    // Every line's distance back to x[i] and fraction f.
    struct Taps
    {
        std::array<std::uint32_t, lineCount> back {};
        std::array<float, lineCount> fraction {};
    };

    // Sets the nominal length, zeroes every sample and rewinds the write index.
    void resize(std::int32_t newLength)
    {
        size = std::max(newLength, DelayLine::minimumLength);
        std::size_t frames = 1;
        while (frames < static_cast<std::size_t>(size))
            frames *= 2;
        samples.assign(frames * lineCount, 0.0f);
        mask = static_cast<std::uint32_t>(frames - 1);
        writeIndex = 0;
    }

    // Line k's tap at delaysSamples[k].
    void setTap(Taps& taps, std::size_t line, double delaySamples) const noexcept
    {
        const ReverbLine::Tap tap = ReverbLine::tapOnLength(delaySamples, size);
        taps.back[line] = tap.back;
        taps.fraction[line] = tap.fraction;
    }

    Frame read(const Taps& taps) const noexcept
    {
        std::array<std::uint32_t, lineCount> first {};
        std::array<std::uint32_t, lineCount> next {};
        for (std::size_t k = 0; k < lineCount; ++k)
        {
            first[k] = ((writeIndex - taps.back[k]) & mask) * lineCount + k;
            next[k] = ((writeIndex - taps.back[k] + 1) & mask) * lineCount + k;
        }
        Frame current {};
        Frame following {};
        for (std::size_t k = 0; k < lineCount; ++k)
        {
            current[k] = samples[first[k]];
            following[k] = samples[next[k]];
        }
        Frame read {};
        for (std::size_t k = 0; k < lineCount; ++k)
            read[k] = current[k] + (following[k] - current[k]) * taps.fraction[k];
        return read;
    }

    void write(const Frame& frame) noexcept
    {
        std::copy(frame.begin(), frame.end(), samples.begin() + static_cast<std::ptrdiff_t>(writeIndex * lineCount));
        writeIndex = (writeIndex + 1) & mask;
    }

private:
    std::vector<float> samples;
    std::int32_t size = 0;
    std::uint32_t mask = 0;
    std::uint32_t writeIndex = 0;
};
} // namespace duzazederu
