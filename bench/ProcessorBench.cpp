// The Processor of every product at its default settings: the cost a host pays per stereo frame,
// including parameter smoothing, dry alignment, the bypass crossfade and the meters.
#include "BlockSetup.h"

#include "plugin/ProcessorFactory.h"
#include "plugin/catalog/Descriptor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace
{
using namespace halvo::bench;

constexpr std::int32_t firstProductId = 2;
constexpr std::int32_t lastProductId = 62;

// Held through the timed loop so that an instrument has four voices running, as under a player's hand.
constexpr std::array<int, 4> heldChord { 48, 55, 60, 64 };

void processProduct(benchmark::State& state, std::int32_t catalogId)
{
    const auto processor = halvo::makeProcessor(catalogId);
    processor->prepareToPlay(sampleRate, blockFrames);

    const auto noiseLeft = makeNoise(1);
    const auto noiseRight = makeNoise(2);
    juce::AudioBuffer<float> buffer(2, blockFrames);
    buffer.clear();
    juce::MidiBuffer midi;
    if (processor->acceptsMidi())
    {
        for (const int note : heldChord)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        processor->processBlock(buffer, midi);
    }

    for (auto _ : state)
    {
        // The refill is timed with the block: two 2 KiB copies, a few dozen nanoseconds per 512 frames.
        std::copy(noiseLeft.begin(), noiseLeft.end(), buffer.getWritePointer(0));
        std::copy(noiseRight.begin(), noiseRight.end(), buffer.getWritePointer(1));
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    }
    reportTimePerFrame(state);
}

// Named "Processor/<catalog id>/<product>", for example "Processor/38/Veskaro".
const bool registered = [] {
    for (std::int32_t id = firstProductId; id <= lastProductId; ++id)
    {
        const std::string name = "Processor/" + std::to_string(id) + "/" + duzazederu::buildProductDescriptor(id).name;
        benchmark::RegisterBenchmark(name.c_str(), processProduct, id);
    }
    return true;
}();
} // namespace
