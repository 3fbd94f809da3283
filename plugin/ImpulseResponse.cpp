#include "ImpulseResponse.h"

#include "Engine.h"
#include "EssentialChunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace halvo
{
namespace
{
constexpr int maxFileFrames = 65536;
constexpr float largestStoredSample = 4.0f;
constexpr std::size_t largestStoredBytes = 8192;
constexpr auto longest = static_cast<double>(maxImpulseResponseSamples);
// The characters of JUCE's MemoryBlock base-64 form.
constexpr const char* base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// JUCE's PCM readers divide by the frame size and read in 5760-byte steps: a header claiming frames of
// no bytes, or of more bytes than one step holds, would stop them with a division by zero or loop for ever.
bool hasReadableFrames(const juce::AudioFormatReader& reader)
{
    const auto bytesPerFrame = static_cast<juce::int64>(reader.numChannels) * reader.bitsPerSample / 8;
    return reader.bitsPerSample >= 8 && reader.bitsPerSample <= 64 && bytesPerFrame > 0 && bytesPerFrame <= 4096;
}
} // namespace

std::vector<float> resampleImpulseResponse(const std::vector<float>& x, double fromRate, double toRate)
{
    const auto n = static_cast<std::int64_t>(x.size());
    if (n == 0)
        return {};
    const double length = static_cast<double>(n) * toRate / fromRate;
    const auto m = static_cast<std::int64_t>(std::isfinite(length) ? std::clamp(length, 1.0, longest) : 1.0);

    std::vector<float> y(static_cast<std::size_t>(m));
    for (std::int64_t i = 0; i < m; ++i)
    {
        const double p = static_cast<double>(i) * fromRate / toRate;
        const auto i0 = std::min(static_cast<std::int64_t>(p), n - 1);
        const auto i1 = std::min(i0 + 1, n - 1);
        const auto f = static_cast<float>(p - std::floor(p));
        const float a = x[static_cast<std::size_t>(i0)];
        y[static_cast<std::size_t>(i)] = a + f * (x[static_cast<std::size_t>(i1)] - a);
    }
    return y;
}

juce::String encodeImpulseResponse(const std::vector<float>& samples)
{
    juce::MemoryBlock bytes(samples.size() * sizeof(float));
    auto* out = static_cast<char*>(bytes.getData());
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const float little = juce::ByteOrder::swapIfBigEndian(samples[i]);
        std::memcpy(out + i * sizeof little, &little, sizeof little);
    }
    return bytes.toBase64Encoding();
}

std::optional<std::vector<float>> decodeImpulseResponse(const juce::String& text)
{
    // JUCE's decoder trusts the byte count before the full stop and skips characters it does not know,
    // so the text is checked first: a count in range, then exactly the characters that count needs.
    const int dot = text.indexOfChar('.');
    const auto count = text.substring(0, dot);
    if (dot <= 0 || dot > 4 || !count.containsOnly("0123456789"))
        return std::nullopt;
    const auto size = static_cast<std::size_t>(count.getIntValue());
    if (size < sizeof(float) || size > largestStoredBytes || size % sizeof(float) != 0)
        return std::nullopt;
    const auto characters = text.substring(dot + 1);
    if (static_cast<std::size_t>(characters.length()) != (size * 8 + 5) / 6 || !characters.containsOnly(base64Alphabet))
        return std::nullopt;

    juce::MemoryBlock bytes;
    if (!bytes.fromBase64Encoding(text) || bytes.getSize() != size)
        return std::nullopt;

    std::vector<float> samples(size / sizeof(float));
    const auto* in = static_cast<const char*>(bytes.getData());
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        float sample;
        std::memcpy(&sample, in + i * sizeof sample, sizeof sample);
        sample = juce::ByteOrder::swapIfBigEndian(sample);
        if (!std::isfinite(sample) || std::abs(sample) > largestStoredSample)
            return std::nullopt;
        samples[i] = sample;
    }
    return samples;
}

std::optional<std::vector<float>> readImpulseResponse(std::unique_ptr<juce::InputStream> stream, double currentRate)
{
    stream = keepEssentialChunks(std::move(stream), maxFileFrames);
    if (stream == nullptr)
        return std::nullopt;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(std::move(stream)));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels < 1)
        return std::nullopt;
    const double fileRate = reader->sampleRate;
    if (!std::isfinite(fileRate) || fileRate <= 0.0 || !hasReadableFrames(*reader))
        return std::nullopt;

    const int n = static_cast<int>(std::min<juce::int64>(reader->lengthInSamples, maxFileFrames));
    const int channels = static_cast<int>(std::min<unsigned int>(reader->numChannels, 2));
    juce::AudioBuffer<float> buffer(channels, n);
    if (!reader->read(&buffer, 0, n, 0, true, channels > 1))
        return std::nullopt;

    const double length = static_cast<double>(n) * currentRate / fileRate;
    if (!(length >= 1.0))
        return std::nullopt;
    const auto m = static_cast<std::size_t>(std::min(length, longest));

    std::vector<float> y(m);
    for (std::size_t i = 0; i < m; ++i)
    {
        const double p = static_cast<double>(i) * fileRate / currentRate;
        int i0 = static_cast<int>(p);
        int i1 = i0 + 1;
        if (i0 >= n - 1)
            i0 = i1 = n - 1;
        const auto f = static_cast<float>(p - i0);
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += buffer.getSample(c, i0) * (1.0f - f) + buffer.getSample(c, i1) * f;
        y[i] = std::isfinite(sum) ? sum / static_cast<float>(channels) : 0.0f;
    }
    return y;
}

std::optional<std::vector<float>> readImpulseResponseFile(const juce::File& file, double currentRate)
{
    if (!file.existsAsFile())
        return std::nullopt;
    return readImpulseResponse(file.createInputStream(), currentRate);
}
} // namespace halvo
