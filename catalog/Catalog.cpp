#include "Catalog.h"

#include <cmath>

namespace duzazederu
{
namespace
{
// A zeroed record filled from the row, so that the entries past the parameter count are all zero.
ProductDescriptor describe(const Product& product)
{
    ProductDescriptor d {};
    d.name = product.name;
    d.tagline = product.tagline;
    d.accentColour = product.accentColour;
    d.parameterCount = product.parameterCount;
    for (std::int32_t i = 0; i < product.parameterCount; ++i)
        d.parameters[i] = product.parameters[i];
    return d;
}

ProductDescriptor describeWithin(Family family, std::int32_t catalogId, const Product& fallback)
{
    const Product* product = findProduct(catalogId);
    return describe(product != nullptr && product->traits.family == family ? *product : fallback);
}
} // namespace

std::int32_t latencySamples(LatencyRule rule, double sampleRate) noexcept
{
    switch (rule.kind)
    {
        case LatencyRule::Kind::samples: return static_cast<std::int32_t>(rule.amount);
        case LatencyRule::Kind::secondsRoundedUp: return static_cast<std::int32_t>(std::ceil(rule.amount * sampleRate));
        case LatencyRule::Kind::secondsTruncated: return static_cast<std::int32_t>(rule.amount * sampleRate);
        case LatencyRule::Kind::none: break;
    }
    return 0;
}

std::int32_t parameterSlot(const ProductDescriptor& descriptor, const char* id)
{
    for (std::int32_t i = 0; i < descriptor.parameterCount; ++i)
        if (catalog::sameText(descriptor.parameters[i].id, id))
            return i;
    return -1;
}

ProductDescriptor buildDynamicsDescriptor(std::int32_t catalogId)
{
    return describeWithin(Family::dynamics, catalogId, catalog::dynamicsFallback);
}

ProductDescriptor buildColourDescriptor(std::int32_t catalogId)
{
    return describeWithin(Family::colour, catalogId, catalog::colourFallback);
}

ProductDescriptor buildTimeDescriptor(std::int32_t catalogId)
{
    return describeWithin(Family::time, catalogId, catalog::timeFallback);
}

ProductDescriptor buildInstrumentDescriptor(std::int32_t catalogId)
{
    return describeWithin(Family::instrument, catalogId, catalog::instrumentFallback);
}

ProductDescriptor buildProductDescriptor(std::int32_t catalogId)
{
    return describe(productOf(catalogId));
}

const char* familyName(Family family)
{
    switch (family)
    {
        case Family::dynamics: return "dynamics";
        case Family::colour: return "colour";
        case Family::time: return "time";
        case Family::instrument: break;
    }
    return "instrument";
}
} // namespace duzazederu
