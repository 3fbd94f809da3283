#include "TimeStandIn.h"

namespace duzazederu
{
TimeStandIn::TimeStandIn(std::int32_t catalogId)
    : latencyRule(traitsOf(catalogId).latency),
      mix(static_cast<std::size_t>(parameterSlot(buildTimeDescriptor(catalogId), "mix")))
{
}

void TimeStandIn::prepare(double sampleRate)
{
    // The catalog's function, past the member of the same name.
    late.resize(duzazederu::latencySamples(latencyRule, sampleRate));
}
} // namespace duzazederu
