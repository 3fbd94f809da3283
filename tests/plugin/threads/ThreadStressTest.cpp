// The processor as a host drives it from two threads at once: the audio thread renders blocks while another
// thread reads the displays, moves parameters, saves and restores the state or swaps the cabinet response. Each
// case runs for a bounded time with real threads; the audio must stay finite and bounded throughout. Built with
// ThreadSanitizer, the same cases check that the two threads share nothing without synchronisation.
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace halvo::testing
{
namespace
{
constexpr auto runTime = std::chrono::milliseconds(250);
constexpr int blockSize = 256;

// Renders noise through the processor until the other thread has run for runTime; answers the largest output
// sample, or infinity if any was not finite.
float renderAlongside(Processor& processor, const std::function<void()>& otherThreadStep)
{
    processor.prepareToPlay(testRate, blockSize);
    std::atomic<bool> done { false };
    std::thread other([&] {
        const auto end = std::chrono::steady_clock::now() + runTime;
        while (std::chrono::steady_clock::now() < end)
            otherThreadStep();
        done = true;
    });

    juce::Random random(7);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    float largest = 0.0f;
    int note = 0;
    while (!done)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        if (processor.traits.midiInput && ++note % 20 == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 48 + note % 24, 0.8f), 0);
        // As JUCE's plug-in wrappers do: the block runs under the callback lock, and a suspended processor
        // plays silence.
        {
            const juce::ScopedLock lock(processor.getCallbackLock());
            if (processor.isSuspended())
                buffer.clear();
            else
                processor.processBlock(buffer, midi);
        }
        midi.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = buffer.getSample(c, i);
                largest = std::isfinite(sample) ? std::max(largest, std::abs(sample)) : INFINITY;
            }
    }
    other.join();
    return largest;
}

// A host has JUCE's message manager running; parameter changes and timers expect it.
struct ThreadStress : ::testing::Test
{
    static void SetUpTestSuite() { runtime = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    static void TearDownTestSuite() { runtime.reset(); }
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> runtime;
};

// The products the cases run: an echo, a reverb, the cabinet, a compressor, an equaliser (with the analyser
// ring) and a synthesiser.
constexpr int products[] = { 38, 31, 53, 2, 12, 55 };

TEST_F(ThreadStress, MetersAndWaveformReadWhileTheAudioRuns)
{
    for (const int id : products)
    {
        auto processor = makeProcessor(id);
        float seen = 0.0f;
        const float largest = renderAlongside(*processor, [&] {
            seen = std::max({ seen, processor->inputLevel.load(), processor->outputLevel.load(),
                              processor->reductionLevel.load() });
            for (auto& band : processor->bandReductionLevels)
                seen = std::max(seen, band.load());
            const auto index = processor->waveformWriteIndex.load();
            seen = std::max(seen, std::abs(processor->waveform[index % Processor::waveformSize].load()));
            if (auto* fifo = processor->analyserFifo())
            {
                AnalyserFifo::Frame frames[64];
                fifo->pop(frames, 64);
            }
        });
        EXPECT_TRUE(std::isfinite(seen)) << id;
        EXPECT_LT(largest, 64.0f) << id;
    }
}

TEST_F(ThreadStress, ParametersMoveFromTheHostThreadWhileTheAudioRuns)
{
    for (const int id : products)
    {
        auto processor = makeProcessor(id);
        juce::Random random(id);
        const auto& parameters = processor->getParameters();
        const float largest = renderAlongside(*processor, [&] {
            auto* parameter = parameters[random.nextInt(parameters.size())];
            const float value = random.nextInt(4) == 0 ? static_cast<float>(random.nextInt(2)) : random.nextFloat();
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(value);
            parameter->endChangeGesture();
        });
        EXPECT_TRUE(std::isfinite(largest)) << id;
    }
}

TEST_F(ThreadStress, StateSavedAndRestoredWhileTheAudioRuns)
{
    for (const int id : products)
    {
        auto processor = makeProcessor(id);
        auto other = makeProcessor(id);
        setRaw(*other, processor->descriptor.parameters[0].id, processor->descriptor.parameters[0].maximum);
        juce::MemoryBlock otherState;
        other->getStateInformation(otherState);
        bool flip = false;
        const float largest = renderAlongside(*processor, [&] {
            juce::MemoryBlock saved;
            processor->getStateInformation(saved);
            const auto& next = (flip = !flip) ? otherState : saved;
            processor->setStateInformation(next.getData(), static_cast<int>(next.getSize()));
        });
        EXPECT_TRUE(std::isfinite(largest)) << id;
    }
}

TEST_F(ThreadStress, TheCabinetResponseIsSwappedWhileTheAudioRuns)
{
    for (const auto& product : duzazederu::catalog::products)
    {
        if (!product.traits.cabinetResponse)
            continue;
        auto processor = makeProcessor(product.id);
        juce::Random random(53);
        const float largest = renderAlongside(*processor, [&] {
            std::vector<float> response(static_cast<std::size_t>(1 + random.nextInt(3000)));
            for (auto& sample : response)
                sample = 0.1f * (random.nextFloat() * 2.0f - 1.0f);
            processor->replaceImpulseResponse(std::move(response), 44100.0, "random");
        });
        EXPECT_TRUE(std::isfinite(largest)) << product.id;
    }
}
} // namespace
} // namespace halvo::testing
