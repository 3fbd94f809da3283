#pragma once

namespace duzazederu::instrument
{
// How the family frame renders a product's voices after their pitch and envelope steps.
enum class RenderPath
{
    // Every sounding voice a span at a time: the product takes the span's values in beginSpan, writes each
    // voice's samples into the VoiceBatch, and names each voice's pan; the frame mixes them.
    voiceBatch,
    // Voice 0 alone and centred, frame by frame: the product's inline renderVoice(voice, frequency) gives the
    // sample, taken in without a call, and updateSettings takes in the values whenever they move. For
    // monophonic products.
    singleVoice,
    // Nothing sounds, whatever notes arrive.
    silence,
};
} // namespace duzazederu::instrument
