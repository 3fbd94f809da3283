#include "PluginEntry.h"

#ifndef HALVO_CATALOG_ID
#error "The build names the module's product in HALVO_CATALOG_ID"
#endif

// The module's one product: JUCE's plug-in clients take ownership of it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return halvo::createPluginProcessor(HALVO_CATALOG_ID);
}
