#pragma once

#include "Voice.h"

#include <array>
#include <cstddef>

namespace duzazederu::instrument
{
// The longest span of frames rendered in one pass; longer blocks are taken a span at a time.
constexpr std::size_t maxSpanFrames = 64;

// The voices a span renders, in index order. For each: its pool slot, how many frames of the span it
// sounds (a release may fade out within the span; those frames come first), and per frame its frequency
// and envelope level after that frame's step. The voice algorithm writes each voice's samples back,
// before envelope, velocity and pan. Whole spans per voice, so that a voice's state stays in registers
// and the work of one frame can overlap the next.
struct VoiceBatch
{
    std::size_t count = 0;
    std::size_t frames = 0;
    // Without glide every voice keeps one frequency for the whole span.
    bool steadyPitch = true;
    std::array<std::size_t, voiceCount> slots {};
    std::array<std::size_t, voiceCount> sounding {};
    // Set by a product whose voice ends itself: the voice is freed after its sounding frames, even when they
    // fill the span.
    std::array<bool, voiceCount> ends {};
    std::array<std::array<double, maxSpanFrames>, voiceCount> frequencies {};
    std::array<std::array<float, maxSpanFrames>, voiceCount> levels {};
    std::array<std::array<float, maxSpanFrames>, voiceCount> outputs {};
};
} // namespace duzazederu::instrument
