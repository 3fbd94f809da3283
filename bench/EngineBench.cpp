// Engines alone, fed the same noise as the Processor benchmarks and refilled the same way:
// - the echoes', and each family's stand-in on the row "PassThrough/<family>/<product>" uses, in
//   spans of 64 frames through their Model, as the Processor drives them while the controls hold still: their
//   distance to "Processor/<id>/<name>" and "PassThrough/<family>/<product>" is the Processor's own work;
// - the two dynamics products whose loops are also built for AVX2 with fused multiply-add, in spans of 64
//   frames, with the build the processor allows ("build:chosen") and with the baseline build, which is
//   what a processor without those instructions runs ("build:baseline").
#include "BlockSetup.h"

#include "catalog/Catalog.h"
#include "engines/dynamics/DynamicsEngine.h"
#include "engines/time/TimeEngine.h"
#include "plugin/Engine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace halvo::bench;

constexpr std::int32_t veskaroId = duzazederu::Veskaro::catalogId;

// The timed loop: the product's defaults, the noise refilled before every block, and
// render(left, right, values) over the block's 512 frames.
template <typename Render>
void timeBlocks(benchmark::State& state, std::int32_t catalogId, Render&& render)
{
    const auto descriptor = duzazederu::buildProductDescriptor(catalogId);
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
        render(left.data(), right.data(), values.data());
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    reportTimePerFrame(state);
}

constexpr int spanFrames = 64;

void processModel(benchmark::State& state, std::int32_t catalogId, bool standIn)
{
    const auto engine = standIn ? halvo::makeStandInEngine(catalogId) : halvo::makeEngine(catalogId);
    engine->prepare(sampleRate, blockFrames);
    timeBlocks(state, catalogId, [&](float* left, float* right, const float* values) {
        for (int i = 0; i < blockFrames; i += spanFrames)
            engine->processBlock(left + i, right + i, spanFrames, values);
    });
}

void processDynamicsEngine(benchmark::State& state, std::int32_t catalogId, bool baseline)
{
    duzazederu::DynamicsEngine engine(catalogId);
    if (baseline)
        engine.useBaselineBuild();
    engine.prepare(sampleRate, blockFrames);
    timeBlocks(state, catalogId, [&](float* left, float* right, const float* values) {
        for (int i = 0; i < blockFrames; i += spanFrames)
            engine.processBlock(left + i, right + i, spanFrames, values);
    });
}

const bool registered = [] {
    for (const std::int32_t id : { duzazederu::Fandriel::catalogId, duzazederu::Glosvar::catalogId, veskaroId,
                                   duzazederu::Jendrel::catalogId })
    {
        const std::string name = "Engine/" + std::to_string(id) + "/" + duzazederu::buildProductDescriptor(id).name;
        benchmark::RegisterBenchmark(name.c_str(), processModel, id, false);
    }
    std::array<bool, 4> familyMeasured {};
    for (const auto& product : duzazederu::catalog::products)
    {
        auto& measured = familyMeasured[static_cast<std::size_t>(product.traits.family)];
        if (measured || product.traits.latency.kind != duzazederu::LatencyRule::Kind::none)
            continue;
        const std::string name =
            std::string("Engine/PassThrough/") + duzazederu::familyName(product.traits.family) + "/" + product.name;
        benchmark::RegisterBenchmark(name.c_str(), processModel, product.id, true);
        measured = true;
    }
    for (const std::int32_t id : { duzazederu::dynamics::Tovrel::catalogId, duzazederu::dynamics::Marvisk::catalogId })
        for (const bool baseline : { false, true })
        {
            const std::string name = "Engine/" + std::to_string(id) + "/" + duzazederu::buildProductDescriptor(id).name
                                     + (baseline ? "/build:baseline" : "/build:chosen");
            benchmark::RegisterBenchmark(name.c_str(), processDynamicsEngine, id, baseline);
        }
    return true;
}();
} // namespace
