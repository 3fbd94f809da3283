// The pitch products through the Processor in 64-frame blocks, fed a steady 450 Hz tone that both products
// correct or harmonise. One iteration is one hop of the pitch detector at 48 kHz: twelve blocks, 768 frames,
// in one of which the detector runs. time_per_frame is the average over the hop; worst_block_per_frame is the
// dearest block of the hop, each block position timed at its fastest over the iterations, so that the
// detector's block shows and a preempted block does not.
#include "BlockSetup.h"

#include "catalog/Catalog.h"
#include "plugin/ProcessorFactory.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace halvo::bench;

constexpr int pitchBlock = 64;
constexpr int blocksPerHop = 12;

// One second of a 450 Hz sine at half full scale: a whole number of cycles, so it repeats without a seam.
std::vector<float> makeTone()
{
    std::vector<float> tone(static_cast<std::size_t>(sampleRate));
    for (std::size_t n = 0; n < tone.size(); ++n)
        tone[n] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 450.0 * static_cast<double>(n) / sampleRate));
    return tone;
}

void processPitchBlocks(benchmark::State& state, std::int32_t catalogId)
{
    const auto processor = halvo::makeProcessor(catalogId);
    processor->prepareToPlay(sampleRate, pitchBlock);
    const std::vector<float> tone = makeTone();
    juce::AudioBuffer<float> buffer(2, pitchBlock);
    juce::MidiBuffer midi;
    std::size_t position = 0;
    std::array<double, blocksPerHop> fastest {};
    fastest.fill(std::numeric_limits<double>::infinity());

    for (auto _ : state)
    {
        for (double& blockFastest : fastest)
        {
            for (int channel = 0; channel < 2; ++channel)
                std::copy_n(tone.begin() + static_cast<std::ptrdiff_t>(position), pitchBlock,
                            buffer.getWritePointer(channel));
            position = (position + pitchBlock) % tone.size();
            const auto start = std::chrono::steady_clock::now();
            processor->processBlock(buffer, midi);
            benchmark::DoNotOptimize(buffer.getReadPointer(0));
            benchmark::ClobberMemory();
            const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
            blockFastest = std::min(blockFastest, spent.count());
        }
    }
    state.counters["time_per_frame"] = benchmark::Counter(
        pitchBlock * blocksPerHop, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["worst_block_per_frame"] = *std::max_element(fastest.begin(), fastest.end()) / pitchBlock;
}

// Named "PitchBlocks/<catalog id>/<product>".
const bool registered = [] {
    for (const std::int32_t id : { 50, 51 })
    {
        const std::string name = "PitchBlocks/" + std::to_string(id) + "/" + duzazederu::findProduct(id)->name;
        benchmark::RegisterBenchmark(name.c_str(), processPitchBlocks, id);
    }
    return true;
}();
} // namespace
