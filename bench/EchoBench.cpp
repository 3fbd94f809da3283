// The echoes' engines alone, in the spans of 64 frames the Processor hands them while their values hold
// still: their distance to "Processor/<id>/<name>" is the Processor's own work, and their distance to a
// pass-through time product the echo's own.
#include "BlockSetup.h"

#include "catalog/Catalog.h"
#include "engines/time/TimeEngine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace halvo::bench;

constexpr int spanFrames = 64;

void processEcho(benchmark::State& state, std::int32_t catalogId)
{
    const auto descriptor = duzazederu::buildProductDescriptor(catalogId);
    std::array<float, duzazederu::maxParameters> values {};
    for (int i = 0; i < descriptor.parameterCount; ++i)
        values[static_cast<std::size_t>(i)] = descriptor.parameters[i].defaultValue;

    duzazederu::TimeEngine engine(catalogId);
    engine.prepare(sampleRate, blockFrames);
    const auto noiseLeft = makeNoise(1);
    const auto noiseRight = makeNoise(2);
    std::vector<float> left(blockFrames);
    std::vector<float> right(blockFrames);

    for (auto _ : state)
    {
        std::copy(noiseLeft.begin(), noiseLeft.end(), left.begin());
        std::copy(noiseRight.begin(), noiseRight.end(), right.begin());
        for (int i = 0; i < blockFrames; i += spanFrames)
            engine.processBlock(left.data() + i, right.data() + i, spanFrames, values.data());
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    reportTimePerFrame(state);
}

const bool registered = [] {
    for (const std::int32_t id : { duzazederu::Fandriel::catalogId, duzazederu::Glosvar::catalogId,
                                   duzazederu::Veskaro::catalogId, duzazederu::Jendrel::catalogId })
    {
        const std::string name = "EchoEngine/" + std::to_string(id) + "/" + duzazederu::buildProductDescriptor(id).name;
        benchmark::RegisterBenchmark(name.c_str(), processEcho, id);
    }
    return true;
}();
} // namespace
