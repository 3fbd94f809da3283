#include "CatalogTable.h"

namespace duzazederu::catalog
{
ProductDescriptor describe (std::int32_t catalogId, const CatalogEntry* products, std::size_t productCount,
                            const CatalogEntry& fallback)
{
    const CatalogEntry* chosen = &fallback;
    for (std::size_t i = 0; i < productCount; ++i)
        if (products[i].id == catalogId)
            chosen = &products[i];

    ProductDescriptor d {};
    d.name = chosen->name;
    d.tagline = chosen->tagline;
    d.accentColour = chosen->accentColour;
    d.parameterCount = chosen->parameterCount;
    for (std::int32_t i = 0; i < chosen->parameterCount; ++i)
        d.parameters[i] = chosen->parameters[i];
    return d;
}
} // namespace duzazederu::catalog
