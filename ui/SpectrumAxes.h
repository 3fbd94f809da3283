#pragma once

#include <algorithm>
#include <cmath>

namespace halvospectrum
{
// Where frequencies and gains sit in a spectrum view w x h: the plot runs from x 42 to w - 42 and from y 28 to
// P + 28 (P = h - 60). Frequency is logarithmic from 20 Hz to fmax = min(0.45 sr, 20 kHz); gain is linear with
// 0 dB at y0 = P / 2 + 28 and +-24 dB at the plot's edges, where the spectrum's 0 and -96 dBFS lie.
struct SpectrumAxes
{
    static constexpr float left = 42.0f;
    static constexpr float top = 28.0f;
    static constexpr double lowest = 20.0;
    static constexpr float gainRangeDb = 24.0f;

    SpectrumAxes(float viewWidth, float viewHeight, double sampleRate)
        : width(viewWidth),
          plotHeight(viewHeight - 60.0f),
          zeroY(0.5f * plotHeight + top),
          highest(0.45 * sampleRate < 20000.0 ? 0.45 * sampleRate : 20000.0)
    {
    }

    float plotWidth() const noexcept { return width - 2.0f * left; }
    float right() const noexcept { return width - left; }
    float bottom() const noexcept { return plotHeight + top; }

    float xOf(double frequency) const noexcept
    {
        const double r = std::clamp(frequency, lowest, highest) / lowest;
        return left + plotWidth() * static_cast<float>(std::log(r) / std::log(highest / lowest));
    }

    double frequencyAt(float x) const noexcept
    {
        const double u = std::clamp(static_cast<double>((x - left) / plotWidth()), 0.0, 1.0);
        return lowest * std::pow(highest / lowest, u);
    }

    float yOf(float gainDb) const noexcept { return zeroY - gainDb * plotHeight / (2.0f * gainRangeDb); }
    float gainAt(float y) const noexcept { return (zeroY - y) * 2.0f * gainRangeDb / plotHeight; }

    float width;
    float plotHeight;
    float zeroY;
    double highest;
};
} // namespace halvospectrum
