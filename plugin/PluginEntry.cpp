#include "PluginEntry.h"

#include "Processor.h"

namespace halvo
{
juce::AudioProcessor* createPluginProcessor(std::int32_t catalogId)
{
    return new Processor(catalogId);
}
} // namespace halvo
