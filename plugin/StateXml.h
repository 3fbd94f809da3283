#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace halvo
{
// The XML inside JUCE's binary state wrapping (magic number, text length, UTF-8 text), or nothing.
// States come from hosts and preset files and may be damaged or hostile, and JUCE's XML parser reads
// past the end of broken UTF-8 and can loop forever on some malformed documents. So the text is read
// here instead, by a strict parser that takes only what a state holds: an optional XML declaration and
// one element tree with attributes, at most a few levels deep, with no text, comments or instructions.
// It runs in time linear in the text.
std::unique_ptr<juce::XmlElement> readStateXml(const void* data, int sizeInBytes);

// True when bytes [0, size) up to the first zero byte are well-formed UTF-8.
bool isWellFormedUtf8(const juce::uint8* bytes, std::size_t size);
} // namespace halvo
