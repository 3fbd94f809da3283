// The Processor of every product at its default settings: the cost a host pays per stereo frame,
// including parameter smoothing, dry alignment, the bypass crossfade and the meters.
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
// first four notes for every product, one note and all eight for an instrument's per-voice cost, and ten for
// the organ, whose keys share one bank of wheels.
constexpr std::array<int, 10> chord { 48, 55, 60, 64, 67, 71, 74, 77, 81, 84 };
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

void processProduct(benchmark::State& state, std::int32_t catalogId, int heldNotes, bool fullResponse)
{
    const auto processor = halvo::makeProcessor(catalogId);
    processor->prepareToPlay(sampleRate, blockFrames);
    if (fullResponse)
        processor->replaceImpulseResponse(fullLengthResponse(), sampleRate, "full length");

    const auto noiseLeft = makeNoise(1);
    const auto noiseRight = makeNoise(2);
    juce::AudioBuffer<float> buffer(2, blockFrames);
    buffer.clear();
    juce::MidiBuffer midi;
    if (processor->acceptsMidi())
    {
        for (int i = 0; i < heldNotes; ++i)
            midi.addEvent(
                juce::MidiMessage::noteOn(1, chord[static_cast<std::size_t>(i)], static_cast<juce::uint8>(100)), 0);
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

// Named "Processor/<catalog id>/<product>", for example "Processor/38/Veskaro", and for the instruments
// also "Processor/<catalog id>/<product>/notes:<held notes>" with one and eight notes; the organ also with ten
// ("Processor/60/Yelvard/notes:10"), the drum kit as "Processor/61/Zenvask/drums:8", and a product that convolves a
// cabinet response also as "Processor/<catalog id>/<product>/response:2048", with the longest one.
const bool registered = [] {
    for (const auto& product : duzazederu::catalog::products)
    {
        const std::int32_t id = product.id;
        const std::string name = "Processor/" + std::to_string(id) + "/" + product.name;
        benchmark::RegisterBenchmark(name.c_str(), processProduct, id, usualHeldNotes, false);
        if (id == duzazederu::instrument::Zenvask::catalogId)
            benchmark::RegisterBenchmark((name + "/drums:8").c_str(), processDrumHits, id);
        if (id == duzazederu::instrument::Yelvard::catalogId)
            benchmark::RegisterBenchmark((name + "/notes:10").c_str(), processProduct, id, 10, false);
        if (product.traits.midiInput)
        {
            for (const int heldNotes : { 1, 8 })
            {
                const std::string voiced = name + "/notes:" + std::to_string(heldNotes);
                benchmark::RegisterBenchmark(voiced.c_str(), processProduct, id, heldNotes, false);
            }
        }
        if (product.traits.cabinetResponse)
        {
            const std::string convolving = name + "/response:" + std::to_string(halvo::maxImpulseResponseSamples);
            benchmark::RegisterBenchmark(convolving.c_str(), processProduct, id, usualHeldNotes, true);
        }
    }
    return true;
}();
} // namespace
