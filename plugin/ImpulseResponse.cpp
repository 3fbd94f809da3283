#include "ImpulseResponse.h"

#include "Engine.h"
#include "StateXml.h"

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

// WAV and AIFF files are chains of chunks, each an id and a length. JUCE's readers follow the lengths
// without checking that each chunk lies inside the file, and a chunk that points backwards sends them
// round the same chunks for ever. So the chain is walked here first: every chunk must end after it
// starts and inside the file, there may be at most a few thousand of them, and AIFF marker and comment
// counts must fit their chunks.
bool chunksLieInsideTheFile(juce::InputStream& stream)
{
    const auto size = stream.getTotalLength();
    char header[12] = {};
    if (size < 12 || stream.read(header, 12) != 12)
        return true; // too short for a chunked format: the readers refuse it themselves
    const bool riff = std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
    const bool form = std::memcmp(header, "FORM", 4) == 0 && (std::memcmp(header + 8, "AIFF", 4) == 0 || std::memcmp(header + 8, "AIFC", 4) == 0);
    bool consistent = !riff && !form;
    if (riff || form)
    {
        juce::int64 position = 12;
        consistent = true;
        for (int chunk = 0; position + 8 <= size; ++chunk)
        {
            juce::uint8 bytes[8] = {};
            if (chunk >= 4096 || !stream.setPosition(position) || stream.read(bytes, 8) != 8)
            {
                consistent = false;
                break;
            }
            const juce::int64 length = riff ? juce::ByteOrder::littleEndianInt(bytes + 4) : juce::ByteOrder::bigEndianInt(bytes + 4);
            // AIFF markers and comments start with a count that JUCE's reader loops over whatever the
            // chunk holds; each entry takes at least 8 bytes.
            if (form && (std::memcmp(bytes, "MARK", 4) == 0 || std::memcmp(bytes, "COMT", 4) == 0))
            {
                juce::uint8 count[2] = {};
                if (stream.read(count, 2) != 2 || 2 + 8 * static_cast<juce::int64>(juce::ByteOrder::bigEndianShort(count)) > length)
                {
                    consistent = false;
                    break;
                }
            }
            // JUCE's WAV reader hands iXML and axml chunks to its XML parser, which reads past the end of
            // broken UTF-8; such chunks must be short and well-formed text.
            if (riff && (std::memcmp(bytes, "iXML", 4) == 0 || std::memcmp(bytes, "axml", 4) == 0))
            {
                juce::MemoryBlock text;
                if (length > 1 << 20 || stream.readIntoMemoryBlock(text, static_cast<ssize_t>(length)) != static_cast<size_t>(length)
                    || !isWellFormedUtf8(static_cast<const juce::uint8*>(text.getData()), text.getSize()))
                {
                    consistent = false;
                    break;
                }
            }
            position += 8 + length + (length & 1);
            if (position > size + 1)
            {
                consistent = false;
                break;
            }
        }
    }
    stream.setPosition(0);
    return consistent;
}

// JUCE's PCM readers divide by the frame size and read in 5760-byte steps: a header claiming frames of
// no bytes, or of more bytes than one step holds, would stop them with a division by zero or loop for ever.
bool hasReadableFrames(const juce::AudioFormatReader& reader)
{
    const auto bytesPerFrame = static_cast<juce::int64>(reader.numChannels) * reader.bitsPerSample / 8;
    return reader.bitsPerSample >= 8 && reader.bitsPerSample <= 64 && bytesPerFrame > 0 && bytesPerFrame <= 4096;
}

// PCM formats announce their data size in the header; a file shorter than that is truncated.
bool holdsTheDataItClaims(const juce::AudioFormatReader& reader, juce::int64 streamLength)
{
    const auto format = reader.getFormatName();
    if (format != "WAV file" && format != "AIFF file")
        return true;
    if (streamLength < 0)
        return true;
    const auto bytesPerFrame = static_cast<juce::int64>(reader.numChannels) * ((reader.bitsPerSample + 7) / 8);
    return reader.lengthInSamples <= streamLength / std::max<juce::int64>(bytesPerFrame, 1);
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
    if (stream == nullptr || !chunksLieInsideTheFile(*stream))
        return std::nullopt;
    const auto streamLength = stream->getTotalLength();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(std::move(stream)));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels < 1)
        return std::nullopt;
    const double fileRate = reader->sampleRate;
    if (!std::isfinite(fileRate) || fileRate <= 0.0 || !hasReadableFrames(*reader) || !holdsTheDataItClaims(*reader, streamLength))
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
