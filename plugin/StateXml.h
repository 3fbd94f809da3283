#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace halvo
{
// The XML inside JUCE's binary state wrapping (magic number, text length, UTF-8 text), or nothing.
// The text must be valid UTF-8 up to its end or first zero byte: JUCE's XML parser reads past the end
// of text whose multi-byte sequences are broken, so such bytes never reach it.
std::unique_ptr<juce::XmlElement> readStateXml(const void* data, int sizeInBytes);

// True when bytes [0, size) up to the first zero byte are well-formed UTF-8.
bool isWellFormedUtf8(const juce::uint8* bytes, std::size_t size);
} // namespace halvo
