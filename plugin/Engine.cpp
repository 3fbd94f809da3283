#include "Engine.h"

#include "Model.h"
#include "catalog/Catalog.h"
#include "engines/colour/ColourEngine.h"
#include "engines/dynamics/DynamicsEngine.h"
#include "engines/instrument/InstrumentEngine.h"
#include "engines/time/TimeEngine.h"

namespace halvo
{
std::unique_ptr<Engine> makeEngine(std::int32_t catalogId)
{
    using namespace duzazederu;
    switch (familyOf(catalogId))
    {
        case Family::dynamics: return std::make_unique<Model<DynamicsEngine>>(catalogId);
        case Family::colour: return std::make_unique<Model<ColourEngine>>(catalogId);
        case Family::time: return std::make_unique<Model<TimeEngine>>(catalogId);
        case Family::instrument: break;
    }
    return std::make_unique<Model<InstrumentEngine>>(catalogId);
}
} // namespace halvo
