#pragma once

#include "Voice.h"
#include "engines/common/FastMath.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace duzazederu::instrument
{
// One of a voice's decays e = exp(-age rate), kept in its decays[slot]: multiplied by exp(-rate / sr) from frame
// to frame, and taken afresh from the age when the rate moves. Both depend on the frame alone, so blocks of any
// length give the same values.
class VoiceDecay
{
public:
    VoiceDecay() noexcept = default;
    explicit VoiceDecay(std::size_t decaySlot) noexcept : slot(decaySlot) {}

    // The rate (1 / tau) for the span to come.
    void take(double rate, double secondsPerSample) noexcept
    {
        moved = !(rate == current);
        if (moved)
        {
            current = rate;
            factor = std::exp(-rate * secondsPerSample);
        }
    }

    // The voice's decay at the start of the span.
    double start(Voice& voice) const noexcept
    {
        if (moved)
            voice.decays[slot] = fastmath::exp(-voice.age * current);
        return voice.decays[slot];
    }

    // The voice's decay after the span, given where it got to.
    void store(Voice& voice, double value) const noexcept { voice.decays[slot] = value; }

    double step() const noexcept { return factor; }

    // The next span takes its rate afresh (the sample rate changed).
    void forget() noexcept { current = std::numeric_limits<double>::quiet_NaN(); }

private:
    std::size_t slot = 0;
    double current = std::numeric_limits<double>::quiet_NaN();
    double factor = 1.0;
    bool moved = true;
};
} // namespace duzazederu::instrument
