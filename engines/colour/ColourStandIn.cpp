#include "ColourStandIn.h"

#include "catalog/Catalog.h"

namespace duzazederu
{
ColourStandIn::ColourStandIn(std::int32_t catalogId)
{
    const ProductDescriptor descriptor = buildColourDescriptor(catalogId);
    output = static_cast<std::size_t>(parameterSlot(descriptor, "output"));
    mix = static_cast<std::size_t>(parameterSlot(descriptor, "mix"));
    // Only a colour row delays; an id of another family passes through undelayed.
    const Product* row = findProduct(catalogId);
    if (row != nullptr && row->traits.family == Family::colour)
        latencyRule = row->traits.latency;
}

void ColourStandIn::prepare(double sampleRate)
{
    late.resize(duzazederu::latencySamples(latencyRule, sampleRate));
}
} // namespace duzazederu
