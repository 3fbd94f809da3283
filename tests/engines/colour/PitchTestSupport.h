#pragma once

// Pitched signals and a frequency measurement for the pitch products' tests.
#include "ColourTestSupport.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace colourtest
{
// Frames over which a test measures a frequency.
constexpr std::size_t measuredFrames = 16384;

// 440 x 2^((note - 69) / 12).
inline double noteFrequency(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// The note a detected period of `lag` decimated samples stands for.
inline double noteOfLag(double sampleRate, int lag)
{
    const double decimated = sampleRate / std::max(1, static_cast<int>(sampleRate / 8000.0));
    return 69.0 + 12.0 * std::log2(decimated / lag / 440.0);
}

// Where a shifter at ratio r puts a tone of frequency f. Once per sweep, (r - 1) / 0.04 times a second, a tap's
// delay jumps by the 40 ms window, and the tone slips by the fraction of a cycle the window does not hold
// whole: r f + (r - 1) / 0.04 frac(-0.04 f). A tone with a whole number of cycles in 40 ms lands on r f.
inline double shiftedFrequency(double frequency, double ratio)
{
    const double cycles = -0.04 * frequency;
    return ratio * frequency + (ratio - 1.0) / 0.04 * (cycles - std::floor(cycles));
}

// A naive sawtooth of this amplitude, rising from -amplitude to amplitude once per period.
inline Stereo sawtooth(std::size_t frames, double frequency, double amplitude, double sampleRate)
{
    Stereo s = silence(frames);
    for (std::size_t n = 0; n < frames; ++n)
    {
        const double cycles = frequency * static_cast<double>(n) / sampleRate;
        const auto x = static_cast<float>(amplitude * (2.0 * (cycles - std::floor(cycles)) - 1.0));
        s.left[n] = x;
        s.right[n] = x;
    }
    return s;
}

// The frequency of the strongest component in `count` samples (a power of two) from `first`: the peak of the
// Hann-windowed spectrum, placed between bins by a parabola through the log magnitudes around it.
inline double measuredFrequency(const std::vector<float>& signal, std::size_t first, std::size_t count,
                                double sampleRate)
{
    std::vector<std::complex<double>> bins(count);
    for (std::size_t n = 0; n < count; ++n)
    {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(n) / static_cast<double>(count));
        bins[n] = hann * signal[first + n];
    }
    fft(bins);
    std::size_t peakBin = 1;
    for (std::size_t k = 1; k < count / 2; ++k)
        if (std::abs(bins[k]) > std::abs(bins[peakBin]))
            peakBin = k;
    const double below = std::log(std::abs(bins[peakBin - 1]));
    const double at = std::log(std::abs(bins[peakBin]));
    const double above = std::log(std::abs(bins[peakBin + 1]));
    const double offset = 0.5 * (below - above) / (below - 2.0 * at + above);
    return (static_cast<double>(peakBin) + offset) * sampleRate / static_cast<double>(count);
}
} // namespace colourtest
