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
constexpr std::size_t taps = 4;
// Per tap three controls in the order time, gain, pan; feedback and damping follow the taps.
constexpr std::size_t controlsPerTap = 3;
constexpr std::size_t feedbackSlot = taps * controlsPerTap;
constexpr std::size_t dampingSlot = feedbackSlot + 1;
} // namespace

TimeEngine::StereoPair TimeEngine::jendrel(const float* p, float inL, float inR) noexcept
{
    const float feedback = p[feedbackSlot];
    const float damping = p[dampingSlot];

    float scale = 1.0f;
    for (std::size_t n = 0; n < taps; ++n)
        scale += std::fabs(p[n * controlsPerTap + 1]);

    StereoPair sums { 0.0f, 0.0f };
    for (std::size_t n = 0; n < taps; ++n)
    {
        const float* tap = p + n * controlsPerTap;
        const float t = mainLines[0].read(millisecondsToSamples(tap[0], rate)) * (tap[1] / scale);
        sums.left += t * std::sqrt((1.0f - tap[2]) * 0.5f);
        sums.right += t * std::sqrt((1.0f + tap[2]) * 0.5f);
    }

    const float c = dampingCache.get(damping, rate);
    damp(dampingStates[0], (sums.left + sums.right) * 0.5f, c);
    mainLines[0].write(feedback * dampingStates[0] + (inL + inR) * 0.5f);
    return sums;
}
} // namespace duzazederu
