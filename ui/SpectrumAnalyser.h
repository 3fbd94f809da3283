#pragma once

#include "Fft.h"

#include "plugin/AnalyserFifo.h"

#include <array>
#include <complex>

namespace halvospectrum
{
// The levels the spectrum view shows, from the output frames in the analyser ring. Each step analyses up to
// eight waiting blocks of 2048 frames (no overlap): both channels under the window w(i) = 0.5 - 0.5 cos(2 pi i /
// 2047), power(k) = (|L(k)|^2 + |R(k)|^2) 8 / 2048^2, so a full-scale sine in both channels reads 0 dB; the level
// of bin k (k sr / 2048 Hz) jumps up to 10 log10(max(power, 1e-10)) and falls by at most 4 dB a block. A step
// that finds no whole block lets every level fall by 1.5 dB, down to -100 dB.
class SpectrumAnalyser
{
public:
    static constexpr int blockFrames = 2048;
    static constexpr int binCount = blockFrames / 2;
    static constexpr int maxBlocksPerStep = 8;
    static constexpr float floorDb = -100.0f;

    SpectrumAnalyser();

    // Answers how many blocks it analysed.
    int step(halvo::AnalyserFifo& fifo) noexcept;

    const std::array<float, binCount>& spectrumDb() const noexcept { return levels; }

private:
    void analyseBlock() noexcept;

    Fft fft;
    std::array<float, blockFrames> window {};
    std::array<halvo::AnalyserFifo::Frame, blockFrames> block {};
    std::array<std::complex<float>, blockFrames> spectrum {};
    std::array<float, binCount> levels {};
};
} // namespace halvospectrum
