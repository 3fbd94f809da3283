#include "Jendrel.h"

#include "LineLengths.h"
#include "TimePrimitives.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace duzazederu
{
using namespace timeprimitives;

void Jendrel::prepare(double sampleRate)
{
    rate = sampleRate;
    line.resize(mainLineLength.at(rate));
    dampingState = 0.0f;
    dampingCoefficient.prepare(rate);
    batches.clear();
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

// The taps' reads for the batch, taken before any of its writes, weighted into the echo heard and its mono
// mean, which the damping takes back into the line frame by frame.
void Jendrel::openBatch(const float* p) noexcept
{
    if (batches.carryOn(p, std::size(parameterIds), rate))
        return;
    line.unclaim(batches.unreached());
    std::array<double, taps> delays {};
    std::int32_t most = std::min(static_cast<std::int32_t>(framesPerBatch), line.framesBeforeWrap());
    for (std::size_t n = 0; n < taps; ++n)
    {
        delays[n] = millisecondsToSamples(p[timeSlots[n]], rate);
        most = std::min(most, line.framesReadableAhead(delays[n]));
    }
    const auto frames = static_cast<std::int32_t>(batches.open(static_cast<std::size_t>(most)));

    TapControls controls {};
    for (std::size_t n = 0; n < taps; ++n)
    {
        controls[2 * n] = p[gainSlots[n]];
        controls[2 * n + 1] = p[panSlots[n]];
    }
    const TapGains& gains = tapGainCache.get(controls, tapGains);

    std::array<std::array<float, framesPerBatch>, taps> reads;
    for (std::size_t n = 0; n < taps; ++n)
        line.readSpan(delays[n], frames, reads[n].data());
    // Each side's sum taken tap after tap from 0, frame by frame.
    for (std::size_t k = 0; k < static_cast<std::size_t>(frames); ++k)
    {
        float left = 0.0f;
        float right = 0.0f;
        for (std::size_t n = 0; n < taps; ++n)
        {
            left += reads[n][k] * gains.left[n];
            right += reads[n][k] * gains.right[n];
        }
        batch.wet[0][k] = left;
        batch.wet[1][k] = right;
        batch.mean[k] = (left + right) * 0.5f;
    }
    batch.writes = line.claim(frames);
    batch.damping = dampingCoefficient.forCorner(p[damping]);
    batch.feedback = p[feedback];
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
