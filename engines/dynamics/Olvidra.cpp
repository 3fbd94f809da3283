#include "Olvidra.h"

#include "Ballistics.h"
#include "Chunks.h"
#include "Decibels.h"

#include <algorithm>

namespace duzazederu::dynamics
{
namespace
{
constexpr float detectorAttackMs = 0.1f;
constexpr float detectorReleaseMs = 5.0f;
} // namespace

void Olvidra::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    gate = {};
    meter = {};
}

void Olvidra::process(const float* p, Span span) noexcept
{
    const float thresholdDb = p[threshold];
    const float rangeDb = p[range];
    const float closingLevel = thresholdDb - p[hysteresis];
    const float expansionRatio = p[expansion];
    const auto holdSamples = static_cast<std::int32_t>(static_cast<double>(p[hold]) * rate * 0.001);
    const float detectorAttack = detectorAttackCoefficients.at(detectorAttackMs, rate);
    const float detectorRelease = detectorReleaseCoefficients.at(detectorReleaseMs, rate);
    const float gainAttack = attackCoefficients.at(p[attack], rate);
    const float gainRelease = releaseCoefficients.at(p[release], rate);

    // The gate gain is not flushed: its targets never fall below g(-90).
    float detector = gate.detector;
    float gateGain = gate.gain;
    bool open = gate.open;
    std::int32_t held = gate.held;
    runFrames(span, p[mix] * 0.01f, [&](float l, float r) {
        const float peak = stereoPeak(l, r);
        followFlushed(detector, peak, attackOrRelease(peak, detector, detectorAttack, detectorRelease));
        const float level = levelDb(detector);

        if (level >= thresholdDb)
        {
            open = true;
            held = holdSamples;
        }
        else if (open)
        {
            if (level >= closingLevel)
                held = holdSamples;
            else if (held > 0)
                --held;
            else
                open = false;
        }

        float target = 1.0f;
        if (!open)
        {
            const float depth = std::min(std::max((expansionRatio - 1.0f) * (thresholdDb - level), 0.0f), rangeDb);
            target = decibelsToGain(-depth);
        }
        follow(gateGain, target, attackOrRelease(target, gateGain, gainAttack, gainRelease));
        return StereoPair { l * gateGain, r * gateGain };
    });
    gate = { detector, gateGain, open, held };
    meter.reduction = -levelDb(gateGain);
}
} // namespace duzazederu::dynamics
