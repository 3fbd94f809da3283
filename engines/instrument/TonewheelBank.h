#pragma once

#include "NoteFrequency.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::instrument
{
// The organ's 176 tonewheels, wheel i at the equal-tempered frequency of MIDI note i - 12 times 2^(bend / 12),
// all turning every sample whether or not a key reads them, so that every key shares its wheels' phases. A
// wheel at or above 0.45 sr reads 0 but keeps turning. Each wheel's sine runs on the recurrence
// s[k + 1] = 2 cos(2 pi f / sr) s[k] - s[k - 1], taken afresh from the wheel's phase every anchorFrames frames
// since preparation and whenever the bend moves, so that blocks of any length give the same values.
class TonewheelBank
{
public:
    static constexpr std::size_t wheelCount = NoteFrequencyTable::size;
    static constexpr std::uint64_t anchorFrames = 1024;

    void prepare(double sampleRate) noexcept;

    // The bend for the frames to come, in semitones.
    void bend(double semitones) noexcept;

    // Every wheel's output for the current frame.
    const double* outputs() const noexcept { return current; }

    // Turns every wheel on by one sample.
    void advance() noexcept;

private:
    // Each wheel's phase now, and its sine there and one sample before.
    void anchor() noexcept;
    // Each wheel's increment, recurrence coefficient and whether it sounds, for the current bend.
    void retune() noexcept;

    NoteFrequencyTable table;
    double sr = 48000.0;
    double bentBy = 0.0;
    // Samples since preparation, and since the last anchor.
    std::uint64_t clock = 0;
    std::uint64_t sinceAnchor = 0;
    // Each wheel's phase at the last anchor, its increment per sample and whether it sounds.
    std::array<double, wheelCount> phases {};
    std::array<double, wheelCount> increments {};
    std::array<bool, wheelCount> audible {};
    // 2 cos(2 pi increment), and the sines of two successive samples, which take turns as the current one.
    std::array<double, wheelCount> coefficients {};
    std::array<double, wheelCount> first {};
    std::array<double, wheelCount> second {};
    double* current = first.data();
    double* previous = second.data();
};
} // namespace duzazederu::instrument
