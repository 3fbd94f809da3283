#pragma once

#include "Voice.h"
#include "engines/common/LastValueCache.h"

#include <cmath>

namespace duzazederu::instrument
{
// Per-sample steps of the amplitude envelope for attack A, decay D, sustain S and release R in seconds:
// the attack rises linearly by 1 / (A sr), the decay closes (1 - exp(-6 / (D sr))) of the gap to S and the
// release multiplies by exp(-9 / (R sr)), 78 dB down after R. Computed in double, applied in float.
struct EnvelopeRates
{
    float attackStep;
    float decayCoefficient;
    float sustain;
    float releaseFactor;
};

// The rates for the current settings; exp only when a time changes.
class EnvelopeRateCache
{
public:
    EnvelopeRates rates(float attackTime, float decayTime, float sustainLevel, float releaseTime,
                        double sampleRate) noexcept
    {
        const double sr = sampleRate;
        return {
            static_cast<float>(attackSteps.get(attackTime, [sr](double a) { return 1.0 / (a * sr); })),
            static_cast<float>(
                decayCoefficients.get(decayTime, [sr](double d) { return 1.0 - std::exp(-6.0 / (d * sr)); })),
            sustainLevel,
            static_cast<float>(releaseFactors.get(releaseTime, [sr](double r) { return std::exp(-9.0 / (r * sr)); })),
        };
    }

    // Forget the cached rates (the sample rate changed).
    void forget() noexcept
    {
        attackSteps.forget();
        decayCoefficients.forget();
        releaseFactors.forget();
    }

private:
    LastValueCache<double, double> attackSteps;
    LastValueCache<double, double> decayCoefficients;
    LastValueCache<double, double> releaseFactors;
};

// Level below which an envelope counts as settled on its sustain or faded out.
constexpr float envelopeFloor = 0.00001f;

// One sample of the voice's envelope. Returns false when the release has faded below the floor and the
// voice must be freed.
inline bool advanceEnvelope(Voice& voice, const EnvelopeRates& rates) noexcept
{
    float& level = voice.level;
    switch (voice.stage)
    {
        case attack:
            level += rates.attackStep;
            if (level >= 1.0f)
            {
                level = 1.0f;
                voice.stage = decay;
            }
            break;
        case decay:
        {
            // A long decay takes steps too small to move a float near the sustain level: once a step
            // leaves the level where it was, the decay has gone as far as it can and counts as settled.
            const float before = level;
            level += (rates.sustain - level) * rates.decayCoefficient;
            if (std::fabs(level - rates.sustain) < envelopeFloor || level == before)
            {
                level = rates.sustain;
                voice.stage = sustain;
            }
            break;
        }
        case sustain: level = rates.sustain; break;
        default: // release
            level *= rates.releaseFactor;
            return level >= envelopeFloor;
    }
    return true;
}
} // namespace duzazederu::instrument
