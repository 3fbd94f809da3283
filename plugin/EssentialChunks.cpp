#include "EssentialChunks.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace halvo
{
namespace
{
constexpr int mostChunks = 4096;
constexpr juce::int64 longestFormatChunk = 1024;
constexpr juce::int64 widestFrame = 4096;

enum class Container
{
    wav,
    aiff,
    other
};

struct Chunk
{
    juce::int64 start = 0; // first byte after the id and length
    juce::int64 length = 0;
};

// The format chunk's bytes and where the sample chunk lies, from one walk of the chain.
struct Essentials
{
    juce::MemoryBlock format;
    std::optional<Chunk> samples;
};

Container containerOf(const char* header)
{
    if (std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0)
        return Container::wav;
    if (std::memcmp(header, "FORM", 4) == 0
        && (std::memcmp(header + 8, "AIFF", 4) == 0 || std::memcmp(header + 8, "AIFC", 4) == 0))
        return Container::aiff;
    return Container::other;
}

std::optional<Essentials> walkChunks(juce::InputStream& stream, Container container)
{
    const auto size = stream.getTotalLength();
    const char* formatId = container == Container::wav ? "fmt " : "COMM";
    const char* samplesId = container == Container::wav ? "data" : "SSND";
    Essentials found;
    juce::int64 position = 12;
    for (int chunk = 0; position + 8 <= size; ++chunk)
    {
        char id[4] = {};
        juce::uint8 lengthBytes[4] = {};
        if (chunk >= mostChunks || !stream.setPosition(position) || stream.read(id, 4) != 4
            || stream.read(lengthBytes, 4) != 4)
            return std::nullopt;
        const juce::int64 length =
            static_cast<juce::uint32>(container == Container::wav ? juce::ByteOrder::littleEndianInt(lengthBytes)
                                                                  : juce::ByteOrder::bigEndianInt(lengthBytes));
        const Chunk here { position + 8, length };
        if (here.start + length > size)
            return std::nullopt;
        if (std::memcmp(id, formatId, 4) == 0 && found.format.isEmpty())
        {
            if (length > longestFormatChunk
                || stream.readIntoMemoryBlock(found.format, static_cast<ssize_t>(length))
                       != static_cast<size_t>(length))
                return std::nullopt;
        }
        else if (std::memcmp(id, samplesId, 4) == 0 && !found.samples)
        {
            found.samples = here;
        }
        position = here.start + length + (length & 1);
    }
    return found;
}

void writeChunkHeader(juce::MemoryOutputStream& out, const char* id, juce::int64 length, Container container)
{
    out.write(id, 4);
    if (container == Container::wav)
        out.writeInt(static_cast<int>(length));
    else
        out.writeIntBigEndian(static_cast<int>(length));
}

// A chunk whose body is in memory, padded to an even length.
void writeChunk(juce::MemoryOutputStream& out, const char* id, const juce::MemoryBlock& body, Container container)
{
    writeChunkHeader(out, id, static_cast<juce::int64>(body.getSize()), container);
    out.write(body.getData(), body.getSize());
    if (body.getSize() & 1)
        out.writeByte(0);
}

bool copyBytes(juce::InputStream& stream, juce::int64 from, juce::int64 count, juce::MemoryOutputStream& out)
{
    return stream.setPosition(from) && out.writeFromInputStream(stream, count) == count;
}

std::optional<juce::MemoryBlock> rebuildWav(juce::InputStream& stream, const Essentials& found, int maxFrames)
{
    if (found.format.getSize() < 16 || !found.samples)
        return std::nullopt;
    const auto* format = static_cast<const juce::uint8*>(found.format.getData());
    const juce::int64 channels = juce::ByteOrder::littleEndianShort(format + 2);
    const juce::int64 bits = juce::ByteOrder::littleEndianShort(format + 14);
    const auto frameBytes = channels * ((bits + 7) / 8);
    if (frameBytes <= 0 || frameBytes > widestFrame)
        return std::nullopt;
    const auto sampleBytes = std::min(found.samples->length, maxFrames * frameBytes);

    juce::MemoryOutputStream out;
    const auto formatBytes = static_cast<juce::int64>(found.format.getSize());
    out.write("RIFF", 4);
    out.writeInt(static_cast<int>(4 + 8 + formatBytes + (formatBytes & 1) + 8 + sampleBytes));
    out.write("WAVE", 4);
    writeChunk(out, "fmt ", found.format, Container::wav);
    writeChunkHeader(out, "data", sampleBytes, Container::wav);
    if (!copyBytes(stream, found.samples->start, sampleBytes, out))
        return std::nullopt;
    return out.getMemoryBlock();
}

std::optional<juce::MemoryBlock> rebuildAiff(juce::InputStream& stream, const char* kind, const Essentials& found,
                                             int maxFrames)
{
    if (found.format.getSize() < 18 || !found.samples || found.samples->length < 8)
        return std::nullopt;
    juce::MemoryBlock format(found.format);
    auto* comm = static_cast<juce::uint8*>(format.getData());
    const juce::int64 channels = juce::ByteOrder::bigEndianShort(comm);
    const juce::int64 frames = static_cast<juce::uint32>(juce::ByteOrder::bigEndianInt(comm + 2));
    const juce::int64 bits = juce::ByteOrder::bigEndianShort(comm + 6);
    const auto frameBytes = channels * ((bits + 7) / 8);
    if (frameBytes <= 0 || frameBytes > widestFrame)
        return std::nullopt;

    // The sample chunk starts with an offset to the first frame and a block size.
    juce::uint8 header[4] = {};
    if (!stream.setPosition(found.samples->start) || stream.read(header, 4) != 4)
        return std::nullopt;
    const juce::int64 offset = static_cast<juce::uint32>(juce::ByteOrder::bigEndianInt(header));
    const auto held = found.samples->length - 8 - offset;
    if (held < 0 || frames * frameBytes > held)
        return std::nullopt;
    const auto keptFrames = std::min<juce::int64>(frames, maxFrames);
    const auto sampleBytes = keptFrames * frameBytes;
    const juce::uint32 keptFrameCount = static_cast<juce::uint32>(keptFrames);
    const juce::uint8 keptFrameBytes[4] = { static_cast<juce::uint8>(keptFrameCount >> 24),
                                            static_cast<juce::uint8>(keptFrameCount >> 16),
                                            static_cast<juce::uint8>(keptFrameCount >> 8),
                                            static_cast<juce::uint8>(keptFrameCount) };
    std::memcpy(comm + 2, keptFrameBytes, 4);

    juce::MemoryOutputStream out;
    const auto formatBytes = static_cast<juce::int64>(format.getSize());
    out.write("FORM", 4);
    out.writeIntBigEndian(static_cast<int>(4 + 8 + formatBytes + (formatBytes & 1) + 8 + 8 + sampleBytes));
    out.write(kind, 4);
    writeChunk(out, "COMM", format, Container::aiff);
    writeChunkHeader(out, "SSND", 8 + sampleBytes, Container::aiff);
    out.writeIntBigEndian(0);
    out.writeIntBigEndian(0);
    if (!copyBytes(stream, found.samples->start + 8 + offset, sampleBytes, out))
        return std::nullopt;
    return out.getMemoryBlock();
}
} // namespace

std::unique_ptr<juce::InputStream> keepEssentialChunks(std::unique_ptr<juce::InputStream> stream, int maxFrames)
{
    if (stream == nullptr)
        return nullptr;
    char header[12] = {};
    const bool chunked = stream->getTotalLength() >= 12 && stream->read(header, 12) == 12;
    // RF64 is WAV with 64-bit sizes in a chunk of their own; no response needs one, so it is not read.
    if (chunked && std::memcmp(header, "RF64", 4) == 0)
        return nullptr;
    const auto container = chunked ? containerOf(header) : Container::other;
    if (container == Container::other)
        return stream->setPosition(0) ? std::move(stream) : nullptr;

    const auto found = walkChunks(*stream, container);
    if (!found)
        return nullptr;
    const auto copy = container == Container::wav ? rebuildWav(*stream, *found, maxFrames)
                                                  : rebuildAiff(*stream, header + 8, *found, maxFrames);
    if (!copy)
        return nullptr;
    return std::make_unique<juce::MemoryInputStream>(*copy, true);
}
} // namespace halvo
