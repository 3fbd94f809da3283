#pragma once

#include "StereoTape.h"
#include "engines/common/FastMath.h"
#include "engines/common/StereoPair.h"

namespace duzazederu
{
// Two-tap pitch shifter on a recorded stereo history. With the phase theta in [0, 1), W = 40 ms and O = 10 ms
// in samples, tap A reads theta W + O and tap B frac(theta + 0.5) W + O samples behind the frame just
// recorded, interpolated linearly; the output is A lambda + B (1 - lambda), lambda = 0.5 - 0.5 cos(2 pi theta),
// so each tap is silent where its delay jumps. A ratio r advances theta by (1 - r) / W per frame: the delays
// then change at 1 - r samples per frame, which plays the history r times as fast.
class PitchShifter
{
public:
    void prepare(double sampleRate) noexcept
    {
        sweep = static_cast<float>(0.04 * sampleRate);
        offset = static_cast<float>(0.01 * sampleRate);
        phaseStep = 1.0 / (0.04 * sampleRate);
        phase = 0.0;
    }

    void advance(float ratio) noexcept
    {
        // A step is far shorter than a turn; a tiny negative phase plus 1 can round to 1, which wraps to 0.
        phase += static_cast<double>(1.0f - ratio) * phaseStep;
        if (phase < 0.0)
            phase += 1.0;
        if (phase >= 1.0)
            phase -= 1.0;
    }

    // The shifted frame of the history, whose newest frame is the one just recorded.
    StereoPair shift(const StereoTape& history) const noexcept
    {
        const double otherPhase = phase < 0.5 ? phase + 0.5 : phase - 0.5;
        const auto fade = static_cast<float>(0.5 - 0.5 * fastmath::cosTurns(phase));
        // The tape reads d + 1 samples back for the frame d frames before the newest.
        const StereoPair a = history.read(phase * sweep + offset + 1.0);
        const StereoPair b = history.read(otherPhase * sweep + offset + 1.0);
        return { a.left * fade + b.left * (1.0f - fade), a.right * fade + b.right * (1.0f - fade) };
    }

    double currentPhase() const noexcept { return phase; }

private:
    double phase = 0.0;
    double phaseStep = 1.0 / 1920.0;
    float sweep = 1920.0f;
    float offset = 480.0f;
};
} // namespace duzazederu
