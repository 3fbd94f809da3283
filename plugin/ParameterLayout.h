#pragma once

#include "catalog/Catalog.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace halvo
{
// One float parameter per descriptor entry in descriptor order (skewed for "Hz" and "ms"), then "bypass".
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout(
    const duzazederu::ProductDescriptor& descriptor);

// Skew of a parameter's host range: 0.45 for frequencies and times, linear otherwise.
float skewForUnit(const char* unit);
} // namespace halvo
