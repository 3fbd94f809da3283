// The four-tap echo: one mono line read by four taps, each with its own time, gain and equal-power pan,
// the gains divided by N = 1 + the sum of their magnitudes, and the damped mean of the taps fed back.
#include "TimeEngine.h"

#include <cmath>
#include <cstddef>

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
constexpr std::size_t taps = TimeEngine::echoTaps;
// Per tap three controls in the order time, gain, pan; feedback and damping follow the taps.
constexpr std::size_t controlsPerTap = 3;
constexpr std::size_t feedbackSlot = taps * controlsPerTap;
constexpr std::size_t dampingSlot = feedbackSlot + 1;
} // namespace

// Per tap n, its gain over N with the equal-power pan applied: g_n / N sqrt((1 -+ pan_n) / 2).
TimeEngine::TapGains TimeEngine::tapGains(const TapControls& controls) noexcept
{
    float scale = 1.0f;
    for (std::size_t n = 0; n < taps; ++n)
        scale += std::fabs(controls[2 * n]);

    TapGains gains {};
    for (std::size_t n = 0; n < taps; ++n)
    {
        const float gain = controls[2 * n] / scale;
        const float pan = controls[2 * n + 1];
        gains.left[n] = gain * std::sqrt((1.0f - pan) * 0.5f);
        gains.right[n] = gain * std::sqrt((1.0f + pan) * 0.5f);
    }
    return gains;
}

StereoPair TimeEngine::jendrel(const float* p, float inL, float inR) noexcept
{
    const float feedback = p[feedbackSlot];
    const float damping = p[dampingSlot];

    TapControls controls {};
    for (std::size_t n = 0; n < taps; ++n)
    {
        controls[2 * n] = p[n * controlsPerTap + 1];
        controls[2 * n + 1] = p[n * controlsPerTap + 2];
    }
    const TapGains& gains = tapGainCache.get(controls, tapGains);

    StereoPair sums { 0.0f, 0.0f };
    for (std::size_t n = 0; n < taps; ++n)
    {
        const float t = mainLines[0].read(millisecondsToSamples(p[n * controlsPerTap], rate));
        sums.left += t * gains.left[n];
        sums.right += t * gains.right[n];
    }

    const float c = dampingCoefficientFor(damping);
    onePole(dampingStates[0], (sums.left + sums.right) * 0.5f, c, flushThreshold1e25);
    mainLines[0].write(feedback * dampingStates[0] + (inL + inR) * 0.5f);
    return sums;
}
} // namespace duzazederu
