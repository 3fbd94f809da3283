#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace halvo
{
// Linear resampling of a stored response: m = n * to / from samples (1 to 2048),
// y[i] = x[i0] + f (x[i1] - x[i0]) at p = i * from / to, i0 = min(int(p), n - 1), i1 = min(i0 + 1, n - 1).
std::vector<float> resampleImpulseResponse(const std::vector<float>& samples, double fromRate, double toRate);

// The "cabinetIR" text of a state: the samples as raw little-endian 32-bit floats in JUCE's base-64 form.
juce::String encodeImpulseResponse(const std::vector<float>& samples);

// Decodes "cabinetIR": accepted only when it decodes to 4 to 8192 bytes, a multiple of 4, every sample
// finite and within +-4.
std::optional<std::vector<float>> decodeImpulseResponse(const juce::String& text);

// An audio file (WAV, AIFF or FLAC) as a mono response at currentRate: at most its first 65536 frames
// and two channels, averaged, resampled linearly, at most 2048 samples. Nothing when the file yields no
// response: no reader, no frames or channels, an impossible rate, data shorter than the header claims,
// or a failed read.
std::optional<std::vector<float>> readImpulseResponse(std::unique_ptr<juce::InputStream> stream, double currentRate);
std::optional<std::vector<float>> readImpulseResponseFile(const juce::File& file, double currentRate);
} // namespace halvo
