#pragma once

#include "ColourPrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/OversampledWaveshaper.h"
#include "engines/common/StereoPair.h"
#include "engines/common/StereoWindow.h"

#include <cstdint>

namespace duzazederu
{
// The two ends of a waveshaping product: both channels through the four-times oversampled waveshaper with the
// product's curve, and, after the product's filters, the DC blockers that take out the offset an asymmetric
// curve leaves. The oversampler delays by `latency` frames, which the product's catalog row reports; the dry
// frame it mixes against is delayed as much here, so that a blend of the two stays flat.
class WaveshapingStage
{
public:
    static constexpr std::int32_t latency = OversampledWaveshaper::latency;
    static_assert(latency == catalog::oversampledShapingFrames, "the rows of the oversampled products report it");

    // Sets the DC blockers' corner for the rate and clears the memories.
    void prepare(double sampleRate) noexcept
    {
        shaper.reset();
        dryDelay.reset();
        leftBlocker.prepare(sampleRate);
        rightBlocker.prepare(sampleRate);
    }

    template <typename Curve>
    StereoPair shape(StereoPair x, const Curve& curve) noexcept
    {
        return shaper.process(x, curve);
    }

    // The dry frame `latency` frames late, in line with what shape() returns now.
    StereoPair alignDry(StereoPair dry) noexcept
    {
        dryDelay.push(dry);
        return dryDelay.frame(0);
    }

    StereoPair blockDc(StereoPair y) noexcept { return { leftBlocker.process(y.left), rightBlocker.process(y.right) }; }

private:
    OversampledWaveshaper shaper;
    StereoWindow<latency + 1> dryDelay;
    colourprimitives::DcBlocker leftBlocker;
    colourprimitives::DcBlocker rightBlocker;
};
} // namespace duzazederu
