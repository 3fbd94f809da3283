#pragma once

#include "engines/common/Biquad.h"
#include "engines/common/StereoPair.h"

// A biquad section per channel, both designed with one request: the right section takes the left one's
// design whenever that changes.
namespace duzazederu::dynamics
{
class StereoBiquad
{
public:
    void design(BiquadKind kind, double frequency, double q, double gainDb, double sampleRate) noexcept
    {
        if (left.design(kind, frequency, q, gainDb, sampleRate))
            right.copyDesign(left);
    }

    StereoPair process(float l, float r) noexcept { return { left.process(l), right.process(r) }; }

private:
    BiquadSlot left;
    BiquadSlot right;
};
} // namespace duzazederu::dynamics
