#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvohardware
{
// Faceplates brighter than this (perceived brightness sqrt(0.241 r² + 0.691 g² + 0.068 b²), JUCE's
// getPerceivedBrightness) are light and take dark text; the rest take ivory text.
constexpr float lightFaceplateBrightness = 0.6f;

inline bool isLightFaceplate(juce::Colour accent)
{
    return accent.getPerceivedBrightness() > lightFaceplateBrightness;
}

// The colour of the title, tagline, labels, switch text and footer on a faceplate of this accent.
inline juce::Colour inkColour(juce::Colour accent)
{
    return isLightFaceplate(accent) ? juce::Colour(0xff1c2524) : juce::Colour(0xfffffff0);
}
} // namespace halvohardware
