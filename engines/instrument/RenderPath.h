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
    // Drum voices a span at a time, like voiceBatch but without pitch or amplitude envelope: the product's
    // static hit(voices, note, velocity) starts a drum for a note or ignores it, note-offs change nothing, and
    // render marks a voice that ends, with the frames it still sounds.
    drumVoices,
    // Nothing sounds, whatever notes arrive.
    silence,
};
} // namespace duzazederu::instrument
