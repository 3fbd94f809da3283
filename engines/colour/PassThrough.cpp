#include "PassThrough.h"

#include "catalog/Catalog.h"

#include <algorithm>

namespace duzazederu
{
PassThrough::PassThrough(std::int32_t catalogId)
{
    const ProductDescriptor descriptor = buildColourDescriptor(catalogId);
    const auto count = static_cast<std::size_t>(std::clamp(descriptor.parameterCount, 2, maxParameters));
    output = count - 2;
    mix = count - 1;
    // Only a colour row delays; an id of another family passes through undelayed.
    const Product* row = findProduct(catalogId);
    if (row != nullptr && row->traits.family == Family::colour)
        latencyRule = row->traits.latency;
}

void PassThrough::prepare(double sampleRate)
{
    latency = duzazederu::latencySamples(latencyRule, sampleRate);
    // The read at the latency needs two samples of the tape beyond it.
    if (latency > 0)
        tape.resize(latency + 3);
}
} // namespace duzazederu
