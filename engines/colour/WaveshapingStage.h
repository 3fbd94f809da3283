#pragma once

#include "ColourPrimitives.h"
#include "engines/common/OversampledWaveshaper.h"
#include "engines/common/StereoPair.h"

namespace duzazederu
{
// The two ends of a waveshaping product: both channels through their four-times oversampled waveshapers with
// the product's curve, and, after the product's filters, the DC blockers that take out the offset an
// asymmetric curve leaves.
class WaveshapingStage
{
public:
    // Sets the oversampler's low-pass and the DC blockers' corner for the rate and clears the memories.
    void prepare(double sampleRate) noexcept
    {
        coefficient = OversampledWaveshaper::coefficient(sampleRate);
        leftShaper.reset();
        rightShaper.reset();
        leftBlocker.prepare(sampleRate);
        rightBlocker.prepare(sampleRate);
    }

    template <typename Curve>
    StereoPair shape(StereoPair x, const Curve& curve) noexcept
    {
        return OversampledWaveshaper::processPair(leftShaper, rightShaper, x, curve, coefficient);
    }

    StereoPair blockDc(StereoPair y) noexcept { return { leftBlocker.process(y.left), rightBlocker.process(y.right) }; }

private:
    OversampledWaveshaper leftShaper;
    OversampledWaveshaper rightShaper;
    colourprimitives::DcBlocker leftBlocker;
    colourprimitives::DcBlocker rightBlocker;
    float coefficient = 0.0f;
};
} // namespace duzazederu
