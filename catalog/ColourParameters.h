#pragma once

#include "Descriptor.h"

// Parameters of the colour products, in the order the host, the engine slots, the editor controls and the
// faceplate use them. "output" and "mix" come last.
namespace duzazederu::catalog::parameters
{
// One parameter to a line.
// clang-format off
// 21 Sombrik
inline constexpr ParameterDescriptor sombrik[] = {
    { "drive", "Drive", 0.0f, 24.0f, 6.0f, "dB" },
    { "speed", "Speed", 7.5f, 30.0f, 15.0f, "ips" },
    { "bias", "Bias", -1.0f, 1.0f, 0.0f, "" },
    { "wow", "Wow", 0.0f, 1.0f, 0.1f, "" },
    { "tone", "HF trim", -12.0f, 6.0f, -1.0f, "dB" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 22 Ethvane
inline constexpr ParameterDescriptor ethvane[] = {
    { "drive", "Drive", 0.0f, 18.0f, 3.0f, "dB" },
    { "bump", "Head bump", 0.0f, 8.0f, 2.0f, "dB" },
    { "air", "High trim", -9.0f, 6.0f, 0.0f, "dB" },
    { "softness", "Softness", 0.5f, 2.0f, 1.0f, "" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 23 Mirkol
inline constexpr ParameterDescriptor mirkol[] = {
    { "drive", "Drive", 0.0f, 24.0f, 4.0f, "dB" },
    { "age", "Age", 0.0f, 1.0f, 0.3f, "" },
    { "noise", "Noise", 0.0f, 1.0f, 0.05f, "" },
    { "flutter", "Flutter", 0.0f, 1.0f, 0.2f, "" },
    { "bandwidth", "Bandwidth", 2000.0f, 16000.0f, 9000.0f, "Hz" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 24 Drestan
inline constexpr ParameterDescriptor drestan[] = {
    { "drive", "Drive", 0.0f, 30.0f, 6.0f, "dB" },
    { "bias", "Asymmetry", -0.6f, 0.6f, 0.12f, "" },
    { "tone", "Tone", -1.0f, 1.0f, 0.0f, "" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 25 Quilbar
inline constexpr ParameterDescriptor quilbar[] = {
    { "drive", "Drive", 0.0f, 30.0f, 6.0f, "dB" },
    { "low", "Low emphasis", 0.0f, 12.0f, 3.0f, "dB" },
    { "damp", "Damping", 1000.0f, 18000.0f, 12000.0f, "Hz" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 26 Vospra
inline constexpr ParameterDescriptor vospra[] = {
    { "input", "Input", -18.0f, 18.0f, 0.0f, "dB" },
    { "tone", "Tone", -6.0f, 6.0f, 0.0f, "dB" },
    { "drive", "Drive", 0.0f, 24.0f, 3.0f, "dB" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 27 Helmiro
inline constexpr ParameterDescriptor helmiro[] = {
    { "drive", "Drive", 0.0f, 36.0f, 9.0f, "dB" },
    { "symmetry", "Symmetry", 0.1f, 1.0f, 0.6f, "" },
    { "tone", "Tone", 1000.0f, 18000.0f, 10000.0f, "Hz" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 28 Tarvesk
inline constexpr ParameterDescriptor tarvesk[] = {
    { "fuzz", "Fuzz", 0.0f, 36.0f, 12.0f, "dB" },
    { "bias", "Bias", -0.5f, 0.5f, 0.0f, "" },
    { "tone", "Tone", 500.0f, 10000.0f, 4000.0f, "Hz" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 29 Ulbrana
inline constexpr ParameterDescriptor ulbrana[] = {
    { "fold", "Fold", 1.0f, 12.0f, 2.0f, "" },
    { "symmetry", "Symmetry", 0.2f, 1.0f, 1.0f, "" },
    { "offset", "Offset", -0.5f, 0.5f, 0.0f, "" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 30 Zorvida
inline constexpr ParameterDescriptor zorvida[] = {
    { "bits", "Bits", 3.0f, 16.0f, 12.0f, "" },
    { "rate", "Sample rate", 1000.0f, 48000.0f, 18000.0f, "Hz" },
    { "jitter", "Clock jitter", 0.0f, 0.8f, 0.1f, "" },
    { "filter", "Filter", 500.0f, 18000.0f, 10000.0f, "Hz" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 49 Ilvarno
inline constexpr ParameterDescriptor ilvarno[] = {
    { "front", "Front", 0.0f, 1.0f, 0.3f, "" },
    { "clarity", "Clarity", 0.0f, 12.0f, 3.0f, "dB" },
    { "weight", "Weight", 0.0f, 9.0f, 2.0f, "dB" },
    { "body", "Body frequency", 100.0f, 400.0f, 180.0f, "Hz" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 50 Ruvesta
inline constexpr ParameterDescriptor ruvesta[] = {
    { "key", "Key C=0", 0.0f, 11.0f, 0.0f, "" },
    { "scale", "Chromatic/Major/Minor", 0.0f, 2.0f, 1.0f, "" },
    { "retune", "Retune", 1.0f, 400.0f, 40.0f, "ms" },
    { "amount", "Amount", 0.0f, 1.0f, 1.0f, "" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 51 Balquid
inline constexpr ParameterDescriptor balquid[] = {
    { "key", "Key C=0", 0.0f, 11.0f, 0.0f, "" },
    { "scale", "Chromatic/Major/Minor", 0.0f, 2.0f, 1.0f, "" },
    { "interval1", "Voice 1", -12.0f, 12.0f, 4.0f, "st" },
    { "interval2", "Voice 2", -12.0f, 12.0f, 7.0f, "st" },
    { "spread", "Spread", 0.0f, 1.0f, 0.7f, "" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 0.5f, "" },
};

// 52 Torvenn
inline constexpr ParameterDescriptor torvenn[] = {
    { "gain", "Gain", 0.0f, 42.0f, 16.0f, "dB" },
    { "bass", "Bass", -12.0f, 12.0f, 0.0f, "dB" },
    { "mid", "Mid", -12.0f, 12.0f, 0.0f, "dB" },
    { "treble", "Treble", -12.0f, 12.0f, 0.0f, "dB" },
    { "presence", "Presence", 0.0f, 1.0f, 0.3f, "" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 53 Kesmira
inline constexpr ParameterDescriptor kesmira[] = {
    { "lowcut", "Low cut", 20.0f, 500.0f, 70.0f, "Hz" },
    { "highcut", "High cut", 1000.0f, 18000.0f, 8000.0f, "Hz" },
    { "room", "Room", 0.0f, 1.0f, 0.15f, "" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// 54 Pimvaro
inline constexpr ParameterDescriptor pimvaro[] = {
    { "drive", "Drive", 0.0f, 30.0f, 9.0f, "dB" },
    { "low", "Low", -12.0f, 12.0f, 2.0f, "dB" },
    { "mid", "Mid", -12.0f, 12.0f, 0.0f, "dB" },
    { "high", "High", -12.0f, 12.0f, 0.0f, "dB" },
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};

// The fallback record of an id this family does not know.
inline constexpr ParameterDescriptor unknownColour[] = {
    { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
    { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
};
// clang-format on
} // namespace duzazederu::catalog::parameters
