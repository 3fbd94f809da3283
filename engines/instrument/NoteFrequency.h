#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace duzazederu::instrument
{
// Equal temperament at A4 = 440 Hz: f = 440 x 2^((pitch - 69) / 12), pitch in MIDI note units.
inline double noteFrequency(double pitch) noexcept
{
    return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
}

// Frequencies of MIDI notes -12 to 163: entry i holds note i - 12.
class NoteFrequencyTable
{
public:
    static constexpr int lowestNote = -12;
    static constexpr std::size_t size = 176;

    void fill() noexcept
    {
        for (std::size_t i = 0; i < size; ++i)
            frequencies[i] = noteFrequency(static_cast<double>(i) + lowestNote);
    }

    double operator[](std::size_t index) const noexcept { return frequencies[index]; }

private:
    std::array<double, size> frequencies {};
};
} // namespace duzazederu::instrument
