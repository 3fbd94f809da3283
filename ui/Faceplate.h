#pragma once

#include "catalog/Catalog.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace halvohardware
{
constexpr int waveformPoints = 256;

// The panels of the product's sections, the display strip with its illustration, the reduction meter
// or output waveform, and the input and output level meters. Levels are in dB (-90 for silence), the
// reduction a positive dB figure, the waveform oldest sample first.
void paintFaceplate(juce::Graphics& g, std::int32_t catalogId, const duzazederu::ProductDescriptor& descriptor,
                    int faceplateHeight, float inputDb, float outputDb, float reductionDb,
                    const std::array<float, waveformPoints>& waveform);
} // namespace halvohardware
