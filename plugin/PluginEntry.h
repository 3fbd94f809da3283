#pragma once

// What a plug-in module's entry point needs, without JUCE's headers: every product compiles its own entry
// point, the one place its catalog id is read, so it stays small.
#include <juce_core/system/juce_TargetPlatform.h>

#include <juce_core/system/juce_PlatformDefs.h>

#include <cstdint>

namespace juce
{
class AudioProcessor;
}

namespace halvo
{
// A new Processor for the catalog id, which the caller owns.
juce::AudioProcessor* createPluginProcessor(std::int32_t catalogId);
} // namespace halvo
