#pragma once

#include "Processor.h"

#include <cstdint>
#include <memory>

namespace halvo
{
// The Processor of any catalog id, as tests and tools build it.
std::unique_ptr<Processor> makeProcessor(std::int32_t catalogId);
} // namespace halvo
