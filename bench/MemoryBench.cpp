// Heap one instance of each product holds once it is prepared at 48 kHz: the engine on its own
// ("engine_bytes") and the whole Processor with its parameter tree, meters and analyser block
// ("processor_bytes"). Read from the allocator's own totals (mallinfo2: heap in use plus mapped blocks)
// before construction and after preparation, so nothing but this one instance is counted.
#include "BlockSetup.h"

#include "catalog/Catalog.h"
#include "plugin/Engine.h"
#include "plugin/ProcessorFactory.h"

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace halvo::bench;

// glibc keeps freed small blocks in a per-thread cache that mallinfo2 counts as in use, so a block taken from
// there would not show. Holding that cache empty while measuring makes every block count.
class EmptiedBlockCache
{
public:
    EmptiedBlockCache()
    {
        held.reserve(blockSizes * blocksPerSize);
        for (std::size_t size = 16; size <= 16 * blockSizes; size += 16)
            for (std::size_t i = 0; i < blocksPerSize; ++i)
                held.push_back(std::malloc(size));
    }

    ~EmptiedBlockCache()
    {
        for (void* block : held)
            std::free(block);
    }

private:
    // The cache's 64 sizes, up to 1 KiB, and more blocks of each than it keeps.
    static constexpr std::size_t blockSizes = 64;
    static constexpr std::size_t blocksPerSize = 16;
    std::vector<void*> held;
};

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
        const EmptiedBlockCache emptied;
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
