#include "ProcessorFactory.h"

namespace halvo
{
std::unique_ptr<Processor> makeProcessor(std::int32_t catalogId)
{
    return std::make_unique<Processor>(catalogId);
}
} // namespace halvo
