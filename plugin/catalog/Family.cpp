#include "Descriptor.h"

namespace duzazederu
{
Family familyOf(std::int32_t catalogId)
{
    if (catalogId < 21)
        return Family::dynamics;
    if (catalogId >= 49 && catalogId <= 54)
        return Family::colour;
    if (catalogId <= 30)
        return Family::colour;
    if (catalogId <= 48)
        return Family::time;
    return Family::instrument;
}

ProductDescriptor buildProductDescriptor(std::int32_t catalogId)
{
    switch (familyOf(catalogId))
    {
        case Family::dynamics: return buildDynamicsDescriptor(catalogId);
        case Family::colour: return buildColourDescriptor(catalogId);
        case Family::time: return buildTimeDescriptor(catalogId);
        case Family::instrument: break;
    }
    return buildInstrumentDescriptor(catalogId);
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
