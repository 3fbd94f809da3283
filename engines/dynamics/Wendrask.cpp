#include "Wendrask.h"

#include "Ballistics.h"
#include "Chunks.h"
#include "engines/common/FastMath.h"
#include "engines/common/InputGuard.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
namespace
{
constexpr double smoothing = 0.65;
constexpr int oversampling = 2;

// The span frame by frame: the follower and the cutoff it moves, then both channels' two ladder steps, each
// followed by the output smoother, and the output tail. Written out rather than through runFrames, whose
// lambda would be built once, for the baseline processor only.
HALVO_INLINE_INTO_EACH_BUILD void filter(const Wendrask::Controls& c, Wendrask::State& state, Span span) noexcept
{
    const double stepRate = oversampling * c.rate;
    const DoublePair drive = splat(c.driveGain);
    float level = state.envelope;
    DoublePair previous = widened(state.previous[0], state.previous[1]);
    DoublePair smoothed = pairOf(state.smoothed[0], state.smoothed[1]);
    // The ladder in a local across the span: the output's float stores might otherwise reach its states, which
    // would then be stored and read back at every step.
    StereoLadder ladder = state.ladder;
    for (std::int32_t i = 0; i < span.frames; ++i)
    {
        const float l = guardInput(span.left[i]);
        const float r = guardInput(span.right[i]);
        const float peak = stereoPeak(l, r);
        followFlushed(level, peak, attackOrRelease(peak, level, c.rise, c.fall));
        const double fc = Wendrask::trackedCutoff(c.cutoffHz, c.trackingOctaves, level, c.rate);
        const LadderTuning& tuning = state.tunings.get({ fc, c.resonance }, [&](const std::pair<double, float>& key) {
            return ladderTuning(key.first, static_cast<double>(key.second), stepRate);
        });
        const DoublePair x = widened(l, r);
        const DoublePair midpoint = ladder.step(splat(0.5) * (previous + x) * drive, tuning);
        smoothed = smoothed + splat(smoothing) * (midpoint - smoothed);
        const DoublePair current = ladder.step(x * drive, tuning);
        smoothed = flushedToZero(smoothed + splat(smoothing) * (current - smoothed), flushThreshold1e25Double);
        previous = x;
        const DoublePair wet = smoothed * splat(c.compensation);
        span.left[i] = mixed(l, firstAsFloat(wet) * c.gain, c.mix);
        span.right[i] = mixed(r, secondAsFloat(wet) * c.gain, c.mix);
    }
    state.ladder = ladder;
    state.envelope = level;
    state.previous = { firstAsFloat(previous), secondAsFloat(previous) };
    state.smoothed = { firstOf(smoothed), secondOf(smoothed) };
}

HALVO_FMA_BUILD void filterFused(const Wendrask::Controls& c, Wendrask::State& state, Span span) noexcept
{
    filter(c, state, span);
}

void filterPlain(const Wendrask::Controls& c, Wendrask::State& state, Span span) noexcept
{
    filter(c, state, span);
}
} // namespace

Wendrask::Wendrask() noexcept : loops(filterFused, filterPlain) {}

void Wendrask::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    state = {};
}

void Wendrask::process(const float* p, Span span) noexcept
{
    const Controls controls { riseCoefficients.at(p[response], rate),
                              fallCoefficients.at(3.0f * p[response], rate),
                              p[cutoff],
                              p[tracking],
                              p[resonance],
                              driveGains.at(p[drive]),
                              1.0 + 0.5 * static_cast<double>(p[resonance]),
                              outputGains.at(p[output]),
                              p[mix] * 0.01f,
                              rate };
    loops.chosenLoop()(controls, state, span);
}
} // namespace duzazederu::dynamics
