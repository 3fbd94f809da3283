#pragma once

#include "Descriptor.h"

// Parameters of the instruments, in the order the host, the engine slots, the editor controls and the
// faceplate use them. "output" and the amplitude envelope come first.
namespace duzazederu::catalog::parameters
{
// One parameter to a line.
// clang-format off
// 55 Tamrask
inline constexpr ParameterDescriptor tamrask[] = {
    { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
    { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
    { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
    { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
    { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
    { "shape", "Saw / Pulse", 0.0f, 1.0f, 0.25f, "" },
    { "detune", "Oscillator Detune", 0.0f, 35.0f, 8.0f, "cent" },
    { "pulse", "Pulse Width", 0.1f, 0.9f, 0.5f, "" },
    { "cutoff", "Cutoff", 30.0f, 18000.0f, 4500.0f, "Hz" },
    { "resonance", "Resonance", 0.0f, 1.0f, 0.18f, "" },
    { "filterenv", "Filter Envelope", 0.0f, 5.0f, 1.8f, "oct" },
    { "tracking", "Key Tracking", 0.0f, 1.0f, 0.5f, "" },
    { "lforate", "Vibrato Rate", 0.05f, 15.0f, 5.0f, "Hz" },
    { "lfodepth", "Vibrato Depth", 0.0f, 1.0f, 0.02f, "st" },
    { "spread", "Stereo Spread", 0.0f, 1.0f, 0.6f, "" },
};

// 56 Ulvenna
inline constexpr ParameterDescriptor ulvenna[] = {
    { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
    { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
    { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
    { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
    { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
    { "shape", "Saw / Pulse", 0.0f, 1.0f, 0.7f, "" },
    { "pulse", "Pulse Width", 0.1f, 0.9f, 0.45f, "" },
    { "sub", "Sub Oscillator", 0.0f, 1.0f, 0.3f, "" },
    { "cutoff", "Cutoff", 30.0f, 18000.0f, 1800.0f, "Hz" },
    { "resonance", "Resonance", 0.0f, 1.0f, 0.3f, "" },
    { "filterenv", "Filter Envelope", 0.0f, 6.0f, 2.5f, "oct" },
    { "glide", "Glide", 0.0f, 2.0f, 0.08f, "s" },
    { "drive", "Drive", 0.0f, 6.0f, 1.0f, "" },
};

// 57 Varnisk
inline constexpr ParameterDescriptor varnisk[] = {
    { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
    { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
    { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
    { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
    { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
    { "ratio1", "Operator 1 Ratio", 0.25f, 8.0f, 1.0f, "" },
    { "ratio2", "Operator 2 Ratio", 0.25f, 12.0f, 2.0f, "" },
    { "ratio3", "Operator 3 Ratio", 0.25f, 12.0f, 3.0f, "" },
    { "ratio4", "Operator 4 Ratio", 0.25f, 16.0f, 1.0f, "" },
    { "index2", "Operator 2 Index", 0.0f, 8.0f, 2.0f, "rad" },
    { "index3", "Operator 3 Index", 0.0f, 8.0f, 1.0f, "rad" },
    { "index4", "Operator 4 Index", 0.0f, 8.0f, 0.5f, "rad" },
    { "feedback", "Operator 4 Feedback", 0.0f, 2.0f, 0.2f, "rad" },
    { "algorithm", "Chain / Parallel Pairs", 0.0f, 1.0f, 0.0f, "" },
    { "moddecay", "Modulator Decay", 0.02f, 8.0f, 1.2f, "s" },
    { "modsustain", "Modulator Sustain", 0.0f, 1.0f, 0.25f, "" },
};

// 58 Wistrel
inline constexpr ParameterDescriptor wistrel[] = {
    { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
    { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
    { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
    { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
    { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
    { "table", "Table Family", 0.0f, 2.0f, 0.0f, "" },
    { "position", "Spectral Position", 0.0f, 1.0f, 0.3f, "" },
    { "warp", "Spectral Warp", 0.0f, 1.0f, 0.15f, "" },
    { "cutoff", "Cutoff", 30.0f, 18000.0f, 9000.0f, "Hz" },
    { "resonance", "Resonance", 0.0f, 1.0f, 0.1f, "" },
    { "scanrate", "Scan Rate", 0.01f, 12.0f, 0.3f, "Hz" },
    { "scandepth", "Scan Depth", 0.0f, 0.5f, 0.15f, "" },
};

// 59 Xandrio
inline constexpr ParameterDescriptor xandrio[] = {
    { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
    { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
    { "decay", "Decay", 0.01f, 12.0f, 2.5f, "s" },
    { "sustain", "Sustain", 0.0f, 1.0f, 0.0f, "" },
    { "release", "Release", 0.005f, 8.0f, 0.18f, "s" },
    { "tone", "Tone", 0.0f, 1.0f, 0.6f, "" },
    { "tine", "Tine", 0.0f, 1.0f, 0.45f, "" },
    { "inharmonic", "Inharmonicity", 0.0f, 0.04f, 0.008f, "" },
    { "tremrate", "Tremolo Rate", 0.1f, 12.0f, 4.0f, "Hz" },
    { "tremdepth", "Tremolo Depth", 0.0f, 1.0f, 0.25f, "" },
    { "drive", "Pickup Drive", 0.0f, 5.0f, 0.5f, "" },
};

// 60 Yelvard
inline constexpr ParameterDescriptor yelvard[] = {
    { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
    { "attack", "Attack", 0.001f, 5.0f, 0.003f, "s" },
    { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
    { "sustain", "Sustain", 0.0f, 1.0f, 1.0f, "" },
    { "release", "Release", 0.005f, 8.0f, 0.025f, "s" },
    { "draw16", "16 ft", 0.0f, 8.0f, 8.0f, "" },
    { "draw513", "5 1/3 ft", 0.0f, 8.0f, 5.0f, "" },
    { "draw8", "8 ft", 0.0f, 8.0f, 8.0f, "" },
    { "draw4", "4 ft", 0.0f, 8.0f, 5.0f, "" },
    { "draw223", "2 2/3 ft", 0.0f, 8.0f, 3.0f, "" },
    { "draw2", "2 ft", 0.0f, 8.0f, 2.0f, "" },
    { "draw135", "1 3/5 ft", 0.0f, 8.0f, 0.0f, "" },
    { "draw113", "1 1/3 ft", 0.0f, 8.0f, 0.0f, "" },
    { "draw1", "1 ft", 0.0f, 8.0f, 0.0f, "" },
    { "percussion", "Percussion", 0.0f, 1.0f, 0.35f, "" },
    { "percharm", "Percussion Harmonic", 2.0f, 3.0f, 3.0f, "" },
    { "percdecay", "Percussion Decay", 0.03f, 2.0f, 0.3f, "s" },
    { "leakage", "Leakage", 0.0f, 0.1f, 0.01f, "" },
    { "rotary", "Rotary Rate", 0.0f, 8.0f, 0.8f, "Hz" },
    { "depth", "Rotary Depth", 0.0f, 1.0f, 0.35f, "" },
};

// 61 Zenvask
inline constexpr ParameterDescriptor zenvask[] = {
    { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
    { "attack", "Attack", 0.001f, 5.0f, 0.001f, "s" },
    { "decay", "Decay", 0.01f, 12.0f, 0.6f, "s" },
    { "body", "Body", 0.0f, 1.0f, 0.7f, "" },
    { "tail", "Tail", 0.05f, 2.0f, 0.5f, "" },
    { "pitch", "Kit Pitch", -12.0f, 12.0f, 0.0f, "st" },
    { "tone", "Tone", 0.0f, 1.0f, 0.6f, "" },
    { "kick", "Kick Level", 0.0f, 2.0f, 1.0f, "" },
    { "snare", "Snare Level", 0.0f, 2.0f, 1.0f, "" },
    { "hat", "Hat Level", 0.0f, 2.0f, 0.6f, "" },
    { "clap", "Clap Level", 0.0f, 2.0f, 0.8f, "" },
    { "tom", "Tom Level", 0.0f, 2.0f, 0.8f, "" },
    { "metal", "Cymbal / Bell Level", 0.0f, 2.0f, 0.5f, "" },
};

// 62 Abrivo
inline constexpr ParameterDescriptor abrivo[] = {
    { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
    { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
    { "decay", "Decay", 0.01f, 12.0f, 2.0f, "s" },
    { "sustain", "Sustain", 0.0f, 1.0f, 0.0f, "" },
    { "release", "Release", 0.005f, 8.0f, 0.2f, "s" },
    { "pitch", "Tune", -24.0f, 24.0f, 0.0f, "st" },
    { "drop", "Pitch Drop", 0.0f, 36.0f, 12.0f, "st" },
    { "dropdecay", "Pitch Decay", 0.005f, 0.5f, 0.045f, "s" },
    { "glide", "Glide", 0.0f, 2.0f, 0.1f, "s" },
    { "drive", "Drive", 0.0f, 12.0f, 2.0f, "" },
    { "click", "Click", 0.0f, 1.0f, 0.1f, "" },
};
// clang-format on
} // namespace duzazederu::catalog::parameters
