#include "Wendrask.h"

#include "Ballistics.h"
#include "Chunks.h"
#include "engines/common/FastMath.h"

#include <algorithm>

namespace duzazederu::dynamics
{
namespace
{
constexpr double smoothing = 0.65;
constexpr int oversampling = 2;
} // namespace

double Wendrask::trackedCutoff(float cutoffHz, float trackingOctaves, float level, double sampleRate) noexcept
{
    const float e = std::clamp(level, 0.0f, 1.0f);
    const auto tracked = cutoffHz * static_cast<float>(fastmath::exp2(static_cast<double>(trackingOctaves * e)));
    return std::clamp(static_cast<double>(tracked), 20.0, 0.4 * sampleRate);
}

float Wendrask::Channel::frame(float x, double driveGain, const LadderTuning& tuning, double compensation) noexcept
{
    const double midpoint = 0.5 * (static_cast<double>(previous) + static_cast<double>(x));
    smoothed += smoothing * (ladder.step(midpoint * driveGain, tuning) - smoothed);
    smoothed += smoothing * (ladder.step(static_cast<double>(x) * driveGain, tuning) - smoothed);
    smoothed = flushToZero(smoothed, flushThreshold1e25Double);
    previous = x;
    return static_cast<float>(smoothed * compensation);
}

void Wendrask::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    envelope = 0.0f;
    channels = {};
    tunings.forget();
}

void Wendrask::process(const float* p, Span span) noexcept
{
    const float rise = riseCoefficients.at(p[response], rate);
    const float fall = fallCoefficients.at(3.0f * p[response], rate);
    const double driveGain = driveGains.at(p[drive]);
    const float gain = outputGains.at(p[output]);
    const float resonanceAmount = p[resonance];
    const double compensation = 1.0 + 0.5 * static_cast<double>(resonanceAmount);
    const double stepRate = oversampling * rate;

    float level = envelope;
    runFrames(span, p[mix] * 0.01f, [&](float l, float r) {
        const float peak = stereoPeak(l, r);
        followFlushed(level, peak, attackOrRelease(peak, level, rise, fall));
        const double fc = trackedCutoff(p[cutoff], p[tracking], level, rate);
        const LadderTuning& tuning = tunings.get({ fc, resonanceAmount }, [&](const std::pair<double, float>& key) {
            return ladderTuning(key.first, static_cast<double>(key.second), stepRate);
        });
        return StereoPair { channels[0].frame(l, driveGain, tuning, compensation) * gain,
                            channels[1].frame(r, driveGain, tuning, compensation) * gain };
    });
    envelope = level;
}
} // namespace duzazederu::dynamics
