// The crossed stereo echo's engine alone, one frame per call as the Processor drives it, fed the same
// noise and refilled the same way: its distance to "Processor/38/Veskaro" is the Processor's own work.
#include "BlockSetup.h"

#include "engines/time/TimeEngine.h"
#include "plugin/catalog/Descriptor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace
{
using namespace halvo::bench;

constexpr std::int32_t veskaroId = 38;

void processVeskaroEngine(benchmark::State& state)
{
    duzazederu::TimeEngine engine(veskaroId);
    engine.prepare(sampleRate, blockFrames);

    const auto descriptor = duzazederu::buildProductDescriptor(veskaroId);
    std::array<float, duzazederu::maxParameters> values {};
    for (int i = 0; i < descriptor.parameterCount; ++i)
        values[static_cast<std::size_t>(i)] = descriptor.parameters[i].defaultValue;

    const auto noiseLeft = makeNoise(1);
    const auto noiseRight = makeNoise(2);
    std::vector<float> left(blockFrames);
    std::vector<float> right(blockFrames);

    for (auto _ : state)
    {
        std::copy(noiseLeft.begin(), noiseLeft.end(), left.begin());
        std::copy(noiseRight.begin(), noiseRight.end(), right.begin());
        for (int i = 0; i < blockFrames; ++i)
            engine.process(&left[static_cast<std::size_t>(i)], &right[static_cast<std::size_t>(i)], values.data());
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    reportTimePerFrame(state);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Engine/38/Veskaro", processVeskaroEngine);
    return true;
}();
} // namespace
