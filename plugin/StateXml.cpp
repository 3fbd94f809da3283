#include "StateXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace halvo
{
namespace
{
constexpr juce::uint32 stateMagic = 0x21324356;
constexpr int headerBytes = 8;

bool isContinuation(juce::uint8 byte)
{
    return (byte & 0xc0) == 0x80;
}
} // namespace

bool isWellFormedUtf8(const juce::uint8* bytes, std::size_t size)
{
    std::size_t i = 0;
    while (i < size && bytes[i] != 0)
    {
        const juce::uint8 lead = bytes[i];
        std::size_t extra = 0;
        juce::uint8 low = 0x80;
        juce::uint8 high = 0xbf;
        if (lead < 0x80)
            extra = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80; // no overlong forms
            high = lead == 0xed ? 0x9f : 0xbf; // no surrogates
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf; // nothing above U+10FFFF
        }
        else
            return false;

        if (extra > 0)
        {
            if (i + extra >= size)
                return false;
            if (bytes[i + 1] < low || bytes[i + 1] > high)
                return false;
            for (std::size_t k = 2; k <= extra; ++k)
                if (!isContinuation(bytes[i + k]))
                    return false;
        }
        i += extra + 1;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> readStateXml(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes)
        return nullptr;
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != stateMagic)
        return nullptr;
    const auto textLength = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (textLength <= 0)
        return nullptr;
    const auto textBytes = static_cast<std::size_t>(std::min(sizeInBytes - headerBytes, textLength));
    if (!isWellFormedUtf8(bytes + headerBytes, textBytes))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes);
}
} // namespace halvo
