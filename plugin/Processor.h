#pragma once

#include "Engine.h"
#include "catalog/Catalog.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvo
{
// Output frames for the spectrum view: a single-producer, single-consumer ring that drops frames when full.
struct AnalyserBlock
{
    static constexpr std::uint32_t capacity = 16384;

    std::array<std::array<float, 2>, capacity> analyserFifo {};
    std::atomic<std::uint32_t> analyserWriteCount { 0 };
    std::atomic<std::uint32_t> analyserReadCount { 0 };
    std::atomic<double> analyserSampleRate { 48000.0 };
};

// One product of the catalog as a JUCE audio processor: buses, host parameters, the per-sample loop
// with smoothing, bypass crossfade against the latency-aligned dry signal, MIDI decoding and meters.
class Processor final : public juce::AudioProcessor
{
public:
    static constexpr int waveformSize = 256;
    static constexpr std::uint32_t waveformDecimationFactor = 8;

    explicit Processor(std::int32_t catalogId);
    // Runs the given engine in place of the catalog's, for tests that need a particular engine.
    Processor(std::int32_t catalogId, std::unique_ptr<Engine> engine);
    ~Processor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    Engine& getEngine() noexcept { return *engine; }

    // Stores a cabinet response sampled at rate and hands the engine its copy at the current rate,
    // with processing suspended so the engine never sees half of it.
    void replaceImpulseResponse(std::vector<float> samples, double rate, const juce::String& name);
    double getCurrentSampleRate() const noexcept { return currentSampleRate; }

    const std::int32_t catalogId;
    const duzazederu::ProductDescriptor descriptor;
    const duzazederu::Traits traits;

private:
    std::unique_ptr<Engine> engine;

public:
    juce::AudioProcessorValueTreeState parameters;

    std::atomic<float> inputLevel { 0.0f };
    std::atomic<float> outputLevel { 0.0f };
    std::atomic<float> reductionLevel { 0.0f };
    std::array<std::atomic<float>, 4> bandReductionLevels {};

    std::array<std::atomic<float>, waveformSize> waveform {};
    std::atomic<std::uint32_t> waveformWriteIndex { 0 };

    AnalyserBlock analyser;
    juce::MidiKeyboardState keyboardState;

    std::vector<float> impulseResponse;
    double impulseResponseRate = 48000.0;
    juce::String impulseResponseName { "Original procedural cabinet" };

private:
    static BusesProperties busesFor(const duzazederu::Traits& traits);
    void run(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed);
    void handleMidi(const std::uint8_t* data, int size);

    std::array<std::atomic<float>*, duzazederu::maxParameters> rawValues {};
    std::atomic<float>* bypassValue = nullptr;
    std::array<float, duzazederu::maxParameters> smoothedValues {};
    float smoothingCoefficient = 0.001f;
    float wetAmount = 1.0f;

    std::array<std::vector<float>, 2> dryDelay;
    std::uint32_t dryDelayWriteIndex = 0;
    std::int32_t engineLatency = 0;

    std::array<bool, 128> heldNotes {};
    std::array<bool, 128> sustainedNotes {};
    bool sustainDown = false;
    double currentSampleRate = 48000.0;
    std::uint32_t waveformDecimation = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Processor)
};
} // namespace halvo
