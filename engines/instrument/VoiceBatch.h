#pragma once

#include "Voice.h"
#include "VoicePool.h"

#include <array>
#include <cstddef>

namespace duzazederu::instrument
{
// The voices a frame renders, in index order: their pool slots and frequencies in, their outputs back.
// Gathered first so that a voice algorithm can take several voices side by side.
struct VoiceBatch
{
    std::array<std::size_t, voiceCount> slots {};
    std::array<double, voiceCount> frequencies {};
    std::array<float, voiceCount> outputs {};
    std::size_t count = 0;
};

// For voice algorithms that take one voice at a time: synth.renderVoice for each voice of the batch.
template <typename Synth>
void renderEachVoice(Synth& synth, VoicePool& voices, VoiceBatch& batch, const float* p) noexcept
{
    for (std::size_t i = 0; i < batch.count; ++i)
    {
        const std::size_t slot = batch.slots[i];
        batch.outputs[i] = synth.renderVoice(voices[slot], slot, batch.frequencies[i], p);
    }
}
} // namespace duzazederu::instrument
