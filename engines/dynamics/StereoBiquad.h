#pragma once

#include "engines/common/Biquad.h"
#include "engines/common/DoublePair.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/StereoPair.h"

// A biquad section per channel, both designed with one request: the right section takes the left one's
// design whenever that changes.
namespace duzazederu::dynamics
{
// Both channels of a section stepped side by side, left and right as a pair: the operations of
// BiquadSlot::process in the same order on each channel, so the same output bit for bit. A loop takes the
// states into one for a run of frames and hands them back after.
struct PairedSection
{
    DoublePair b0, b1, b2, a1, a2;
    DoublePair z1, z2;

    PairedSection() noexcept = default;

    PairedSection(const BiquadCoefficients& c, const BiquadSlot& left, const BiquadSlot& right) noexcept
        : z1(pairOf(left.z1, right.z1)),
          z2(pairOf(left.z2, right.z2))
    {
        design(c);
    }

    void design(const BiquadCoefficients& c) noexcept
    {
        b0 = splat(c.b0);
        b1 = splat(c.b1);
        b2 = splat(c.b2);
        a1 = splat(c.a1);
        a2 = splat(c.a2);
    }

    // y = b0 x + z1; z1 <- b1 x - a1 y + z2; z2 <- b2 x - a2 y, states below 1e-25 as 0; y in double.
    DoublePair step(DoublePair x) noexcept
    {
        const DoublePair y = b0 * x + z1;
        z1 = flushedToZero(b1 * x - a1 * y + z2, flushThreshold1e25Double);
        z2 = flushedToZero(b2 * x - a2 * y, flushThreshold1e25Double);
        return y;
    }

    void handBack(BiquadSlot& left, BiquadSlot& right) const noexcept
    {
        left.z1 = firstOf(z1);
        right.z1 = secondOf(z1);
        left.z2 = firstOf(z2);
        right.z2 = secondOf(z2);
    }
};

class StereoBiquad
{
public:
    void design(BiquadKind kind, double frequency, double q, double gainDb, double sampleRate) noexcept
    {
        if (left.design(kind, frequency, q, gainDb, sampleRate))
            right.copyDesign(left);
    }

    StereoPair process(float l, float r) noexcept { return { left.process(l), right.process(r) }; }

    PairedSection paired() const noexcept { return { left.coefficients, left, right }; }
    void keep(const PairedSection& section) noexcept { section.handBack(left, right); }

private:
    BiquadSlot left;
    BiquadSlot right;
};
} // namespace duzazederu::dynamics
