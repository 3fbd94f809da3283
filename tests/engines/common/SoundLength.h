#pragma once

// How long a rendered sound lasts, as an ear judges a tail: by the level of short windows.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace enginetest
{
// Seconds from the start of a stereo render to the end of its last window (windowSeconds long) whose RMS level
// over both sides is within 60 dB of the loudest window's; 0 for silence.
inline double secondsToFallSixtyDecibels(const std::vector<float>& left, const std::vector<float>& right,
                                         double sampleRate, double windowSeconds)
{
    const auto window = static_cast<std::size_t>(windowSeconds * sampleRate);
    std::vector<double> energies;
    for (std::size_t start = 0; start + window <= left.size(); start += window)
    {
        double energy = 0.0;
        for (std::size_t n = start; n < start + window; ++n)
            energy += static_cast<double>(left[n]) * left[n] + static_cast<double>(right[n]) * right[n];
        energies.push_back(energy);
    }
    if (energies.empty())
        return 0.0;
    const double loudest = *std::max_element(energies.begin(), energies.end());
    for (std::size_t w = energies.size(); w-- > 0;)
        if (loudest > 0.0 && energies[w] >= 1.0e-6 * loudest)
            return windowSeconds * static_cast<double>(w + 1);
    return 0.0;
}
} // namespace enginetest
