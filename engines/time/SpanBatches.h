#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The frames of a span, worked out ahead in batches: a product whose modulation does not feed back
// computes it for up to a batch of frames at once, side by side, all with the span's values. Each frame
// takes its place in the batch in turn; a used-up batch asks for the next, sized to the frames left in the
// span, so that no batch outlives the values it was worked out with.
class SpanBatches
{
public:
    // The next `frames` frames share their values.
    void start(std::int32_t frames) noexcept { framesLeft = frames; }

    void clear() noexcept
    {
        framesLeft = 0;
        ready = 0;
        used = 0;
    }

    bool usedUp() const noexcept { return used == ready; }

    // Opens a batch of at most `most` frames (at least one) and returns its size.
    std::size_t open(std::size_t most) noexcept
    {
        ready = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(framesLeft, 1)), 1, most);
        framesLeft -= static_cast<std::int32_t>(ready);
        used = 0;
        return ready;
    }

    // The place in the batch of this frame.
    std::size_t next() noexcept { return used++; }

private:
    std::int32_t framesLeft = 0;
    std::size_t ready = 0;
    std::size_t used = 0;
};
} // namespace duzazederu
