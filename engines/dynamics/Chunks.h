#pragma once

#include "ProductFrame.h"
#include "engines/common/InputGuard.h"
#include "engines/common/StereoPair.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// How a product walks a span: in chunks of at most 64 frames, each of its stages running over a chunk before
// the next, so that the stages without feedback take several frames side by side and only the followers and
// filters go one frame at a time; or frame by frame throughout. Every frame's input is guarded (non-finite
// samples as 0) and leaves as dry + (wet - dry) mix.
namespace duzazederu::dynamics
{
constexpr std::int32_t chunkFrames = 64;
using Chunk = std::array<float, chunkFrames>;

// The output tail: dry + (wet - dry) mix.
inline float mixed(float dry, float wet, float mix) noexcept
{
    return dry + (wet - dry) * mix;
}

// A chunk's input pair, non-finite samples as 0.
struct DryChunk
{
    explicit DryChunk(Span chunk) noexcept
    {
        for (std::size_t i = 0; i < static_cast<std::size_t>(chunk.frames); ++i)
        {
            left[i] = guardInput(chunk.left[i]);
            right[i] = guardInput(chunk.right[i]);
        }
    }

    Chunk left;
    Chunk right;
};

// The span in consecutive pieces of at most chunkFrames frames: for (const Span chunk : chunksOf(span)).
class ChunkRange
{
public:
    struct Iterator
    {
        Span span;
        std::int32_t first;

        Span operator*() const noexcept
        {
            return { span.left + first, span.right + first, std::min(chunkFrames, span.frames - first) };
        }
        Iterator& operator++() noexcept
        {
            first += chunkFrames;
            return *this;
        }
        bool operator!=(const Iterator& end) const noexcept { return first < end.first; }
    };

    explicit ChunkRange(Span whole) noexcept : span(whole) {}
    Iterator begin() const noexcept { return { span, 0 }; }
    Iterator end() const noexcept { return { span, span.frames }; }

private:
    Span span;
};

inline ChunkRange chunksOf(Span span) noexcept
{
    return ChunkRange(span);
}

// For a product that goes frame by frame throughout: wet(l, r) gives a frame's wet pair from its guarded dry
// pair. Products keep their float states in locals across the span (the outputs are floats too, so states
// left in members would be stored and read back every frame).
template <typename Wet>
void runFrames(Span span, float mix, Wet&& wet) noexcept
{
    for (std::int32_t i = 0; i < span.frames; ++i)
    {
        const float l = guardInput(span.left[i]);
        const float r = guardInput(span.right[i]);
        const StereoPair y = wet(l, r);
        span.left[i] = mixed(l, y.left, mix);
        span.right[i] = mixed(r, y.right, mix);
    }
}
} // namespace duzazederu::dynamics
