#pragma once

#include "Ballistics.h"
#include "Chunks.h"

#include <cstddef>

// A level follower over a chunk: frame by frame, the target from targetAt(i), then
// level <- level + a (target - level), a the attack above the level and the release below, flushed below
// 1e-25; levels[i] is the level after frame i, for the stages that run over the chunk afterwards.
namespace duzazederu::dynamics
{
template <typename TargetAt>
void followOverChunk(float& level, float attack, float release, std::size_t frames, Chunk& levels,
                     TargetAt&& targetAt) noexcept
{
    for (std::size_t i = 0; i < frames; ++i)
    {
        const float target = targetAt(i);
        followFlushed(level, target, attackOrRelease(target, level, attack, release));
        levels[i] = level;
    }
}
} // namespace duzazederu::dynamics
