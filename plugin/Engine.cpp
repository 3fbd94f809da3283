#include "Engine.h"

#include "Model.h"
#include "catalog/Catalog.h"
#include "engines/colour/ColourEngine.h"
#include "engines/dynamics/DynamicsEngine.h"
#include "engines/instrument/InstrumentEngine.h"
#include "engines/time/TimeEngine.h"

namespace halvo
{
namespace
{
// The Model of the id's family, built from the id and then the rest of the arguments.
template <typename... Rest>
std::unique_ptr<Engine> makeFamilyModel(std::int32_t catalogId, Rest... rest)
{
    using namespace duzazederu;
    switch (familyOf(catalogId))
    {
        case Family::dynamics: return std::make_unique<Model<DynamicsEngine>>(catalogId, rest...);
        case Family::colour: return std::make_unique<Model<ColourEngine>>(catalogId, rest...);
        case Family::time: return std::make_unique<Model<TimeEngine>>(catalogId, rest...);
        case Family::instrument: break;
    }
    return std::make_unique<Model<InstrumentEngine>>(catalogId, rest...);
}
} // namespace

std::unique_ptr<Engine> makeEngine(std::int32_t catalogId)
{
    return makeFamilyModel(catalogId);
}

std::unique_ptr<Engine> makeStandInEngine(std::int32_t catalogId)
{
    return makeFamilyModel(catalogId, duzazederu::StandInOnly {});
}
} // namespace halvo
