#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvohardware
{
// Faceplate text: the look-and-feel's font at the given height, centred both ways in its rectangle,
// at most two lines.
inline void drawCentredText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float height)
{
    g.setFont(height);
    g.drawFittedText(text, area, juce::Justification::centred, 2);
}
} // namespace halvohardware
