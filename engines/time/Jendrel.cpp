#include "Jendrel.h"

#include "LineLengths.h"
#include "TimePrimitives.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
using namespace timeprimitives;

void Jendrel::prepare(double sampleRate)
{
    rate = sampleRate;
    line.resize(mainLineLength.at(rate));
    dampingState = 0.0f;
    dampingCoefficient.prepare(rate);
}

// Per tap n, its gain over N with the equal-power pan applied: g_n / N sqrt((1 -+ pan_n) / 2).
Jendrel::TapGains Jendrel::tapGains(const TapControls& controls) noexcept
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

StereoPair Jendrel::process(const float* p, StereoPair in) noexcept
{
    TapControls controls {};
    for (std::size_t n = 0; n < taps; ++n)
    {
        controls[2 * n] = p[gainSlots[n]];
        controls[2 * n + 1] = p[panSlots[n]];
    }
    const TapGains& gains = tapGainCache.get(controls, tapGains);

    StereoPair sums { 0.0f, 0.0f };
    for (std::size_t n = 0; n < taps; ++n)
    {
        const float t = line.read(millisecondsToSamples(p[timeSlots[n]], rate));
        sums.left += t * gains.left[n];
        sums.right += t * gains.right[n];
    }

    const float c = dampingCoefficient.forCorner(p[damping]);
    onePole(dampingState, (sums.left + sums.right) * 0.5f, c, flushThreshold1e25);
    line.write(p[feedback] * dampingState + (in.left + in.right) * 0.5f);
    return sums;
}

// The line takes back the damped mono sum of the taps: per trip of the latest tap, at most "feedback" times
// the sum of the taps' weights into that sum.
double Jendrel::tailSeconds(const float* p) noexcept
{
    TapControls controls {};
    double latest = 0.0;
    for (std::size_t n = 0; n < taps; ++n)
    {
        controls[2 * n] = p[gainSlots[n]];
        controls[2 * n + 1] = p[panSlots[n]];
        latest = std::max(latest, 0.001 * static_cast<double>(p[timeSlots[n]]));
    }
    const TapGains gains = tapGains(controls);
    double weights = 0.0;
    for (std::size_t n = 0; n < taps; ++n)
        weights += 0.5 * std::fabs(static_cast<double>(gains.left[n]) + gains.right[n]);
    return tail::ofRecirculation(latest, latest, p[feedback] * weights);
}
} // namespace duzazederu
