#include "DynamicsEngine.h"

#include <algorithm>
#include <cmath>

// Olvidra, catalog id 7: a gate that opens at the threshold, holds for "hold" ms once the level drops
// below threshold - hysteresis, and then closes; closed, it expands downwards by
// depth = (expansion - 1)(threshold - level) dB, at most "range". The gate gain glides to its target.
namespace duzazederu
{
namespace
{
constexpr float detectorAttackMs = 0.1f;
constexpr float detectorReleaseMs = 5.0f;
} // namespace

void DynamicsEngine::olvidra(const float* p, dynamics::Span span) noexcept
{
    using namespace dynamics;
    const float threshold = p[0];
    const float range = p[1];
    const float closingLevel = threshold - p[5];
    const float expansion = p[6];
    const auto holdSamples = static_cast<std::int32_t>(static_cast<double>(p[2]) * rate * 0.001);
    const float detectorAttack = coefficientFor(0, detectorAttackMs);
    const float detectorRelease = coefficientFor(1, detectorReleaseMs);
    const float gainAttack = coefficientFor(2, p[4]);
    const float gainRelease = coefficientFor(3, p[3]);

    // envelope 0: the level detector. The gate gain is not flushed: its targets never fall below g(-90).
    float detector = envelopes[0];
    float gateGain = gain;
    bool open = gateOpen;
    std::int32_t held = holdCounter;
    runFrames(span, p[7] * 0.01f, [&](float l, float r) {
        const float peak = stereoPeak(l, r);
        followFlushed(detector, peak, attackOrRelease(peak, detector, detectorAttack, detectorRelease));
        const float level = levelDb(detector);

        if (level >= threshold)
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
            const float depth = std::min(std::max((expansion - 1.0f) * (threshold - level), 0.0f), range);
            target = decibelsToGain(-depth);
        }
        follow(gateGain, target, attackOrRelease(target, gateGain, gainAttack, gainRelease));
        return StereoPair { l * gateGain, r * gateGain };
    });
    envelopes[0] = detector;
    gain = gateGain;
    gateOpen = open;
    holdCounter = held;
    setReduction(-levelDb(gateGain));
}
} // namespace duzazederu
