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
// what a ReverbLine reads at tap k. The lines share one write index and lie one after the other in one block,
// so that each line's reads and writes stay sequential streams in memory.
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
        const std::size_t frames = powerOfTwoStorage(size);
        samples.assign(frames * lineCount, 0.0f);
        stride = static_cast<std::uint32_t>(frames);
        mask = stride - 1;
        writeIndex = 0;
    }

    // The tap of line `line` at delaySamples.
    void setTap(Taps& taps, std::size_t line, double delaySamples) const noexcept
    {
        const ReverbLine::Tap tap = ReverbLine::tapOnLength(delaySamples, size);
        taps.back[line] = tap.back;
        taps.fraction[line] = tap.fraction;
    }

    Frame read(const Taps& taps) const noexcept
    {
        Frame read {};
        for (std::size_t k = 0; k < lineCount; ++k)
        {
            const std::uint32_t i = (writeIndex - taps.back[k]) & mask;
            const float* line = samples.data() + k * stride;
            const float current = line[i];
            const float following = line[(i + 1) & mask];
            read[k] = current + (following - current) * taps.fraction[k];
        }
        return read;
    }

    void write(const Frame& frame) noexcept
    {
        for (std::size_t k = 0; k < lineCount; ++k)
            samples[k * stride + writeIndex] = frame[k];
        writeIndex = (writeIndex + 1) & mask;
    }

private:
    std::vector<float> samples;
    std::int32_t size = 0;
    std::uint32_t stride = 0; // each line's storage, a power of two
    std::uint32_t mask = 0;
    std::uint32_t writeIndex = 0;
};
} // namespace duzazederu
