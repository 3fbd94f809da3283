// Heap one instance of each product holds once it is prepared at 48 kHz: the engine on its own
// ("engine_bytes") and the whole Processor with its parameter tree, meters and analyser block
// ("processor_bytes"). Read from the allocator's own totals (mallinfo2: heap in use plus mapped blocks)
// before construction and after preparation, so nothing but this one instance is counted.
#include "BlockSetup.h"

#include "plugin/Engine.h"
#include "plugin/ProcessorFactory.h"
#include "catalog/Catalog.h"

#include <malloc.h>

#include <cstdint>
#include <string>

namespace
{
using namespace halvo::bench;

double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

void measureMemory(benchmark::State& state, std::int32_t catalogId)
{
    double engineBytes = 0.0;
    double processorBytes = 0.0;
    for (auto _ : state)
    {
        {
            const double before = heapInUse();
            const auto engine = halvo::makeEngine(catalogId);
            engine->prepare(sampleRate, blockFrames);
            engineBytes = heapInUse() - before;
        }
        {
            const double before = heapInUse();
            const auto processor = halvo::makeProcessor(catalogId);
            processor->prepareToPlay(sampleRate, blockFrames);
            processorBytes = heapInUse() - before;
        }
    }
    state.counters["engine_bytes"] = engineBytes;
    state.counters["processor_bytes"] = processorBytes;
}

// Named "Memory/<catalog id>/<product>", for example "Memory/38/Veskaro".
const bool registered = [] {
    for (const auto& product : duzazederu::catalog::products)
    {
        const std::string name = "Memory/" + std::to_string(product.id) + "/" + product.name;
        benchmark::RegisterBenchmark(name.c_str(), measureMemory, product.id)->Iterations(1);
    }
    return true;
}();
} // namespace
