#pragma once

#include <cstddef>
#include <vector>

namespace duzazederu::instrument
{
// Wistrel's single-cycle tables: 3 families x 3 frames of harmonic spectra a_k (k = 1 to 128), each at
// 8 levels. Level L holds sum over m <= 128 / 2^L of a_m sin(2 pi m n / 1024) / S for n = 0 to 1023,
// with S = sum |a_k|, so level L keeps the lowest 128 / 2^L harmonics and stays within +-1. Index 1024
// repeats index 0 for the interpolating read. Built in double, stored as float, on the heap, so that only a
// Wistrel carries their 295 KB.
class SpectralTables
{
public:
    static constexpr std::size_t families = 3;
    static constexpr std::size_t frames = 3;
    static constexpr std::size_t levels = 8;
    static constexpr std::size_t cycleLength = 1024;
    static constexpr std::size_t harmonics = 128;
    static constexpr std::size_t tableLength = cycleLength + 1;
    // From a table to the next level, frame and family.
    static constexpr std::size_t levelStride = tableLength;
    static constexpr std::size_t frameStride = levels * levelStride;
    static constexpr std::size_t familyStride = frames * frameStride;

    // Harmonic k (1 to 128) of family F, frame j.
    static double amplitude(std::size_t family, std::size_t frame, std::size_t k) noexcept;

    // Allocates and fills the tables.
    void build();
    bool built() const noexcept { return !samples.empty(); }

    const float* table(std::size_t family, std::size_t frame, std::size_t level) const noexcept
    {
        return samples.data() + offset(family, frame, level);
    }

private:
    static constexpr std::size_t offset(std::size_t family, std::size_t frame, std::size_t level) noexcept
    {
        return family * familyStride + frame * frameStride + level * levelStride;
    }

    static constexpr std::size_t size = families * frames * levels * tableLength;

    std::vector<float> samples;
};
} // namespace duzazederu::instrument
