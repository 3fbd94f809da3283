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

dynamics::DynamicsFrame DynamicsEngine::olvidra(const float* p, float l, float r) noexcept
{
    using namespace dynamics;
    const float threshold = p[0];
    const float range = p[1];
    const float hold = p[2];
    const float release = p[3];
    const float attack = p[4];
    const float hysteresis = p[5];
    const float expansion = p[6];
    const float mix = p[7];

    // envelope 0: the level detector.
    const float peak = std::max(std::fabs(l), std::fabs(r));
    float& detector = envelopes[0];
    followFlushed(detector, peak,
                  attackOrRelease(peak, detector, coefficientFor(0, detectorAttackMs),
                                  coefficientFor(1, detectorReleaseMs)));
    const float level = levelDb(detector);

    const auto holdSamples = static_cast<std::int32_t>(static_cast<double>(hold) * rate * 0.001);
    if (level >= threshold)
    {
        gateOpen = true;
        holdCounter = holdSamples;
    }
    else if (gateOpen)
    {
        if (level >= threshold - hysteresis)
            holdCounter = holdSamples;
        else if (holdCounter > 0)
            --holdCounter;
        else
            gateOpen = false;
    }

    float target = 1.0f;
    if (!gateOpen)
    {
        const float depth = std::min(std::max((expansion - 1.0f) * (threshold - level), 0.0f), range);
        target = decibelsToGain(-depth);
    }

    // The gate gain is not flushed: its targets never fall below g(-90).
    follow(gain, target,
           attackOrRelease(target, gain, coefficientFor(2, attack), coefficientFor(3, release)));
    return { l * gain, r * gain, mix * 0.01f, -levelDb(gain) };
}
} // namespace duzazederu
