#pragma once

#include "ColourPrimitives.h"
#include "engines/common/DelayLine.h"
#include "engines/common/OversampledWaveshaper.h"
#include "engines/common/StereoPair.h"

#include <array>

namespace duzazederu
{
// The signal memories one channel of a colour product keeps between frames.
struct ColourChannel
{
    float preFilterA = 0.0f;
    float postFilter = 0.0f;
    OversampledWaveshaper shaper;
    colourprimitives::DcBlocker dcBlocker;
    // The sample-and-hold value of the digital degradation.
    float heldSample = 0.0f;
    // Tape transport: the input history the wow and flutter read from, 120 ms plus 4 samples. Until the
    // pitch products land, it also delays their pass-through by their latency.
    DelayLine tape;

    // Clears the memories; the tape is cleared when it is resized.
    void clearMemories() noexcept
    {
        preFilterA = 0.0f;
        postFilter = 0.0f;
        shaper.reset();
        dcBlocker.reset();
        heldSample = 0.0f;
    }
};

using ColourChannels = std::array<ColourChannel, 2>;

// Both channels through their oversampled waveshapers with the product's curve.
template <typename Curve>
StereoPair shape(ColourChannels& channels, StereoPair input, const Curve& curve, float shaperCoefficient) noexcept
{
    return OversampledWaveshaper::processPair(channels[0].shaper, channels[1].shaper, input, curve, shaperCoefficient);
}
} // namespace duzazederu
