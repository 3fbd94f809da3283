#include "TimeStandIn.h"

#include <string_view>

namespace duzazederu
{
void TimeStandIn::standFor(std::int32_t catalogId)
{
    latencyRule = traitsOf(catalogId).latency;
    const ProductDescriptor row = buildTimeDescriptor(catalogId);
    for (std::int32_t i = 0; i < row.parameterCount; ++i)
        if (std::string_view(row.parameters[i].id) == "mix")
            mix = static_cast<std::size_t>(i);
}

void TimeStandIn::prepare(double sampleRate)
{
    // The catalog's function, past the member of the same name.
    const std::int32_t frames = duzazederu::latencySamples(latencyRule, sampleRate);
    pending.assign(static_cast<std::size_t>(frames), StereoPair { 0.0f, 0.0f });
    next = 0;
}
} // namespace duzazederu
