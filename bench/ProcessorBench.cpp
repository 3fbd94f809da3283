// The Processor of every product at its default settings: the cost a host pays per stereo frame,
// including parameter smoothing, dry alignment, the bypass crossfade and the meters, at the usual block of 512
// frames and at others; and what the Processor and each family's frame cost around a product that does nothing.
#include "BlockSetup.h"

#include "catalog/Catalog.h"
#include "engines/instrument/Yelvard.h"
#include "engines/instrument/Zenvask.h"
#include "plugin/ProcessorFactory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace halvo::bench;

// Held through the timed loop so that an instrument has voices running, as under a player's hand: the
// first four notes for every product, one to sixteen for an instrument's per-voice cost (none for its idle
// frame), and ten for the organ, whose keys share one bank of wheels.
constexpr std::array<int, 16> chord { 48, 55, 60, 64, 67, 71, 74, 77, 81, 84, 50, 53, 57, 62, 65, 69 };
constexpr int usualHeldNotes = 4;

// A cabinet response of the longest length the engines take, decaying noise, for the products that convolve one.
std::vector<float> fullLengthResponse()
{
    std::vector<float> response = makeNoise(3);
    while (response.size() < halvo::maxImpulseResponseSamples)
        response.insert(response.end(), response.begin(), response.begin() + blockFrames);
    response.resize(halvo::maxImpulseResponseSamples);
    for (std::size_t i = 0; i < response.size(); ++i)
        response[i] *= std::exp(-0.003f * static_cast<float>(i));
    return response;
}

struct Setup
{
    int heldNotes = usualHeldNotes;
    bool fullResponse = false;
    // Frames per host block; an iteration runs max(512, block) frames.
    int block = blockFrames;
    // The family's stand-in on the product's row in place of the product.
    bool standIn = false;
};

void processProduct(benchmark::State& state, std::int32_t catalogId, Setup setup)
{
    const auto processor = setup.standIn
                               ? std::make_unique<halvo::Processor>(catalogId, halvo::makeStandInEngine(catalogId))
                               : halvo::makeProcessor(catalogId);
    processor->prepareToPlay(sampleRate, setup.block);
    if (setup.fullResponse)
        processor->replaceImpulseResponse(fullLengthResponse(), sampleRate, "full length");

    const int frames = std::max(blockFrames, setup.block);
    const auto noiseLeft = makeNoise(1, frames);
    const auto noiseRight = makeNoise(2, frames);
    juce::AudioBuffer<float> buffer(2, frames);
    buffer.clear();
    // The host's blocks, views into the buffer made before the timed loop.
    std::vector<juce::AudioBuffer<float>> blocks;
    for (int start = 0; start < frames; start += setup.block)
        blocks.emplace_back(buffer.getArrayOfWritePointers(), 2, start, setup.block);
    juce::MidiBuffer midi;
    if (processor->acceptsMidi())
    {
        for (int i = 0; i < setup.heldNotes; ++i)
            midi.addEvent(
                juce::MidiMessage::noteOn(1, chord[static_cast<std::size_t>(i)], static_cast<juce::uint8>(100)), 0);
        processor->processBlock(blocks.front(), midi);
    }

    for (auto _ : state)
    {
        // The refill is timed with the blocks: two copies of 2 KiB or more, a few dozen nanoseconds per 512 frames.
        std::copy(noiseLeft.begin(), noiseLeft.end(), buffer.getWritePointer(0));
        std::copy(noiseRight.begin(), noiseRight.end(), buffer.getWritePointer(1));
        for (auto& block : blocks)
            processor->processBlock(block, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    }
    reportTimePerFrame(state, frames);
}

// The drum kit's hits play to their own end, so they are struck again at the start of every block: eight drums
// ringing all the time (kick, snare, clap, closed hat, tom, crash, cowbell, ride).
constexpr std::array<int, 8> drumHits { 36, 38, 39, 42, 45, 49, 56, 51 };

void processDrumHits(benchmark::State& state, std::int32_t catalogId)
{
    const auto processor = halvo::makeProcessor(catalogId);
    processor->prepareToPlay(sampleRate, blockFrames);
    juce::AudioBuffer<float> buffer(2, blockFrames);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        buffer.clear();
        for (const int note : drumHits)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        processor->processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        benchmark::ClobberMemory();
    }
    reportTimePerFrame(state);
}

constexpr std::array<int, 4> blockSizes { 16, 64, 256, 1024 };

// Named "Processor/<catalog id>/<product>", for example "Processor/38/Veskaro", and for the instruments
// also "Processor/<catalog id>/<product>/notes:<held notes>" with 0, 1, 2, 8 and 16 notes; the organ also with
// ten ("Processor/60/Yelvard/notes:10"), the drum kit as "Processor/61/Zenvask/drums:8", and a product that
// convolves a cabinet response also as "Processor/<catalog id>/<product>/response:2048", with the longest one.
// Every product again at other host block sizes, "ProcessorBlock/<catalog id>/<product>/block:<frames>", and
// each family's stand-in on the row of its first product without a latency, "PassThrough/<family>/<product>": the
// Processor and the family's frame around a product that only passes audio through (an instrument's plays nothing), at
// the usual block and at the others ("PassThrough/<family>/<product>/block:<frames>").
const bool registered = [] {
    std::array<bool, 4> familyMeasured {};
    for (const auto& product : duzazederu::catalog::products)
    {
        const std::int32_t id = product.id;
        const std::string name = "Processor/" + std::to_string(id) + "/" + product.name;
        benchmark::RegisterBenchmark(name.c_str(), processProduct, id, Setup {});
        for (const int block : blockSizes)
        {
            const std::string blocked =
                "ProcessorBlock/" + std::to_string(id) + "/" + product.name + "/block:" + std::to_string(block);
            benchmark::RegisterBenchmark(blocked.c_str(), processProduct, id, Setup { usualHeldNotes, false, block });
        }
        auto& measured = familyMeasured[static_cast<std::size_t>(product.traits.family)];
        if (!measured && product.traits.latency.kind == duzazederu::LatencyRule::Kind::none)
        {
            const std::string standIn =
                std::string("PassThrough/") + duzazederu::familyName(product.traits.family) + "/" + product.name;
            benchmark::RegisterBenchmark(standIn.c_str(), processProduct, id, Setup { 0, false, blockFrames, true });
            for (const int block : blockSizes)
                benchmark::RegisterBenchmark((standIn + "/block:" + std::to_string(block)).c_str(), processProduct, id,
                                             Setup { 0, false, block, true });
            measured = true;
        }
        if (id == duzazederu::instrument::Zenvask::catalogId)
            benchmark::RegisterBenchmark((name + "/drums:8").c_str(), processDrumHits, id);
        if (id == duzazederu::instrument::Yelvard::catalogId)
            benchmark::RegisterBenchmark((name + "/notes:10").c_str(), processProduct, id, Setup { 10 });
        if (product.traits.midiInput)
        {
            for (const int heldNotes : { 0, 1, 2, 8, 16 })
            {
                const std::string voiced = name + "/notes:" + std::to_string(heldNotes);
                benchmark::RegisterBenchmark(voiced.c_str(), processProduct, id, Setup { heldNotes });
            }
        }
        if (product.traits.cabinetResponse)
        {
            const std::string convolving = name + "/response:" + std::to_string(halvo::maxImpulseResponseSamples);
            benchmark::RegisterBenchmark(convolving.c_str(), processProduct, id, Setup { usualHeldNotes, true });
        }
    }
    return true;
}();
} // namespace
