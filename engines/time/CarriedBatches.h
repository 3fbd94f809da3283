#pragma once

#include "engines/common/HeldControls.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The frames of the spans, worked out ahead in batches as SpanBatches works them out, for a product whose batch
// depends only on its values and on what its lines held before the batch: while the values hold bit for bit
// from one span to the next, a batch opened in a span shorter than a batch runs on into the next spans instead
// of ending with its own, so that short spans share one batch. Otherwise a batch is sized to the frames left in
// its span, as SpanBatches sizes it. A batch cut short by a change of values leaves frames whose write slots it
// claimed and never reached: the product gives those slots back (unreached()) before it opens the next batch,
// whose frames then stand where they would have stood.
class CarriedBatches
{
public:
    // The next `frames` frames share their values. A batch still running waits for carryOn().
    void start(std::int32_t frames) noexcept
    {
        framesLeft = frames;
        spanFrames = frames;
        paused = ready - used;
        used = ready;
    }

    void clear() noexcept { *this = CarriedBatches {}; }

    bool usedUp() const noexcept { return used == ready; }

    // At a used-up batch, with the product's count values at its rate: whether the batch that waits from the
    // last span carries on for these values, its frames going on where they stopped. Otherwise a batch is to be
    // opened, after giving back the unreached() slots of the one that waited, if any.
    bool carryOn(const float* p, std::size_t count, double sampleRate) noexcept
    {
        settled = controls.holdStill(p, count, sampleRate);
        left = paused;
        paused = 0;
        if (left > 0 && settled)
        {
            used = ready - left;
            framesLeft -= static_cast<std::int32_t>(left);
            left = 0;
            return true;
        }
        return false;
    }

    // The frames of the batch cut short at the last carryOn(), whose write slots were claimed and never reached.
    std::int32_t unreached() const noexcept { return static_cast<std::int32_t>(left); }

    // Opens a batch of at most `most` frames (at least one), no more than the frames left in the span unless the
    // span is shorter than `most` and the values held since the last batch, and returns its size.
    std::size_t open(std::size_t most) noexcept
    {
        const bool runOn = settled && static_cast<std::size_t>(std::max(spanFrames, 0)) < most;
        const std::size_t wanted = runOn ? most : static_cast<std::size_t>(std::max(framesLeft, 1));
        ready = std::clamp<std::size_t>(wanted, 1, std::max<std::size_t>(most, 1));
        framesLeft -= static_cast<std::int32_t>(ready);
        used = 0;
        left = 0;
        return ready;
    }

    // The place in the batch of this frame.
    std::size_t next() noexcept { return used++; }

private:
    HeldControls controls;
    std::int32_t framesLeft = 0;
    std::int32_t spanFrames = 0;
    std::size_t ready = 0;
    std::size_t used = 0;
    // Frames of a batch that waits from the last span, and of one cut short.
    std::size_t paused = 0;
    std::size_t left = 0;
    bool settled = false;
};
} // namespace duzazederu
