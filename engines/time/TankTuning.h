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

// In-loop all-passes of coefficient c and total delay A ms: a loop through them decays as if it were
// A / (1 - c^2) ms longer than its line, not A, as their resonances, which ring longest, hold the signal the
// longer the larger |c| is. This fits the plate's measured decay for c = 0 to 0.8.
struct LoopAllPasses
{
    const double* milliseconds; // per line, the total delay of the all-passes in its loop
    float coefficient;
};

// Nominal lengths and decay gains of up to eight recirculating lines. Line k is base_k * scale ms long,
// D_k = base_k * scale * 0.001 * sr samples, and recirculates with g_k = min(10^(-3 P_k / (T sr)), 0.9995),
// where its loop P_k is D_k plus the all-passes' effective length (LoopAllPasses), if it has any.
// The powers are evaluated only when the line set, the scale, the decay time, the all-passes or the rate changes.
class TankTuning
{
public:
    static constexpr std::size_t maxLines = 8;

    // Returns whether the lengths and gains were worked out afresh.
    bool update(const double* baseMilliseconds, std::size_t lineCount, double scale, float decaySeconds,
                double sampleRate, LoopAllPasses allPasses = { nullptr, 0.0f }) noexcept
    {
        if (baseMilliseconds == base && scale == currentScale && decaySeconds == decay && sampleRate == rate
            && allPasses.milliseconds == allPassMilliseconds && allPasses.coefficient == allPassCoefficient)
            return false;
        base = baseMilliseconds;
        currentScale = scale;
        decay = decaySeconds;
        rate = sampleRate;
        allPassMilliseconds = allPasses.milliseconds;
        allPassCoefficient = allPasses.coefficient;
        const double c = allPasses.coefficient;
        const double storage = 1.0 / (1.0 - c * c);
        for (std::size_t k = 0; k < lineCount && k < maxLines; ++k)
        {
            lengthsMs[k] = baseMilliseconds[k] * scale;
            lengthsSamples[k] = timeprimitives::millisecondsToSamples(lengthsMs[k], sampleRate);
            const double held = allPasses.milliseconds != nullptr ? allPasses.milliseconds[k] * storage : 0.0;
            const double loopSamples = lengthsSamples[k] + timeprimitives::millisecondsToSamples(held, sampleRate);
            gains[k] = static_cast<float>(timeprimitives::decayGain(loopSamples, decaySeconds, sampleRate));
        }
        return true;
    }

    double milliseconds(std::size_t line) const noexcept { return lengthsMs[line]; }
    double samples(std::size_t line) const noexcept { return lengthsSamples[line]; }
    float gain(std::size_t line) const noexcept { return gains[line]; }

private:
    const double* base = nullptr;
    double currentScale = 0.0;
    float decay = 0.0f;
    double rate = 0.0;
    const double* allPassMilliseconds = nullptr;
    float allPassCoefficient = 0.0f;
    std::array<double, maxLines> lengthsMs {};
    std::array<double, maxLines> lengthsSamples {};
    std::array<float, maxLines> gains {};
};
} // namespace duzazederu
