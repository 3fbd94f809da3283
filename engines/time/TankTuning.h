#pragma once

#include "TimePrimitives.h"

#include <array>
#include <cstddef>

namespace duzazederu
{
// Nominal line lengths at scale 1: first + step * k ms for line k.
template <std::size_t lineCount>
constexpr std::array<double, lineCount> evenlySpacedLines(double first, double step)
{
    std::array<double, lineCount> lengths {};
    for (std::size_t k = 0; k < lineCount; ++k)
        lengths[k] = first + step * static_cast<double>(k);
    return lengths;
}

// Nominal lengths and decay gains of up to eight recirculating lines. Line k is base_k * scale ms long,
// D_k = base_k * scale * 0.001 * sr samples, and recirculates with g_k = min(10^(-3 D_k / (T sr)), 0.9995).
// The powers are evaluated only when the line set, the scale, the decay time or the rate changes.
class TankTuning
{
public:
    static constexpr std::size_t maxLines = 8;

    void update(const double* baseMilliseconds, std::size_t lineCount, double scale, float decaySeconds,
                double sampleRate) noexcept
    {
        if (baseMilliseconds == base && scale == currentScale && decaySeconds == decay && sampleRate == rate)
            return;
        base = baseMilliseconds;
        currentScale = scale;
        decay = decaySeconds;
        rate = sampleRate;
        for (std::size_t k = 0; k < lineCount && k < maxLines; ++k)
        {
            lengthsMs[k] = baseMilliseconds[k] * scale;
            lengthsSamples[k] = timeprimitives::millisecondsToSamples(lengthsMs[k], sampleRate);
            gains[k] = static_cast<float>(timeprimitives::decayGain(lengthsSamples[k], decaySeconds, sampleRate));
        }
    }

    double milliseconds(std::size_t line) const noexcept { return lengthsMs[line]; }
    double samples(std::size_t line) const noexcept { return lengthsSamples[line]; }
    float gain(std::size_t line) const noexcept { return gains[line]; }

private:
    const double* base = nullptr;
    double currentScale = 0.0;
    float decay = 0.0f;
    double rate = 0.0;
    std::array<double, maxLines> lengthsMs {};
    std::array<double, maxLines> lengthsSamples {};
    std::array<float, maxLines> gains {};
};
} // namespace duzazederu
