#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace halvohardware
{
// The decorative drawing of a product in the left part of the display strip, with its caption: the kind its
// catalog row names, drawn with what its faceplate plan gives.
void paintIllustration(juce::Graphics& g, std::int32_t catalogId);
} // namespace halvohardware
