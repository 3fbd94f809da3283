#pragma once

#include "AnalyserFifo.h"
#include "BypassCrossfade.h"
#include "DryAlignment.h"
#include "Engine.h"
#include "NoteTracker.h"
#include "ParameterSmoothing.h"
#include "catalog/Catalog.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvo
{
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

    // The frames for the spectrum view, for the products that show one; null for the others.
    AnalyserFifo* analyserFifo() noexcept { return analyser.get(); }
    juce::MidiKeyboardState keyboardState;

    std::vector<float> impulseResponse;
    double impulseResponseRate = 48000.0;
    juce::String impulseResponseName { "Original procedural cabinet" };

private:
    // The peaks of a block's input and output, for the level meters.
    struct Peaks
    {
        float input = 0.0f;
        float output = 0.0f;
    };

    static BusesProperties busesFor(const duzazederu::Traits& traits);
    // Tells the wrapper's listeners every parameter's current value, as if each had just changed.
    void announceParameterValues();
    void run(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed);
    // Handles the MIDI events due by frame start and answers how many frames, at most spanFrames, run before
    // the next one.
    int takeEventsAndSpan(juce::MidiBufferIterator& event, const juce::MidiBufferIterator& end, int start, int n);
    // Whether this block must pass through the keyboard state: host events to show on the on-screen keyboard,
    // or notes played on it to add to the block.
    bool keyboardHasWork(const juce::MidiBuffer& midi) noexcept;
    // One span of frames through the engine, the crossfade with the aligned dry pair and the displays, in place.
    // Without a right channel the input's left side feeds both and only the left result is written back.
    template <bool instrument>
    void processSpan(float* left, float* right, int frames, Peaks& peaks) noexcept;
    void runEngineSmoothing(float* left, float* right, int frames) noexcept;
    void feedWaveform(const float* left, int frames) noexcept;
    void publishMeters(const Peaks& peaks) noexcept;

    // Counts the parameters' changes, each after its new value is stored.
    struct ChangeCounter final : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged(const juce::String&, float) override { count.fetch_add(1, std::memory_order_release); }
        std::atomic<std::uint32_t> count { 0 };
    };

    // Notes played on the on-screen keyboard wait in the keyboard state until a block takes them; this flag
    // says that some may wait. Host events also raise it as they pass, which costs one idle pass at most.
    struct KeyboardNotes final : juce::MidiKeyboardState::Listener
    {
        void handleNoteOn(juce::MidiKeyboardState*, int, int, float) override { waiting.store(true); }
        void handleNoteOff(juce::MidiKeyboardState*, int, int, float) override { waiting.store(true); }
        std::atomic<bool> waiting { false };
    };

    ParameterSmoothing::RawValues rawValues {};
    ChangeCounter parameterChanges;
    KeyboardNotes keyboardNotes;
    std::atomic<float>* bypassValue = nullptr;
    ParameterSmoothing smoothing;
    BypassCrossfade crossfade;
    DryAlignment dryAlignment;
    NoteTracker notes;
    std::unique_ptr<AnalyserFifo> analyser;
    double currentSampleRate = 48000.0;
    std::uint32_t waveformDecimation = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Processor)
};
} // namespace halvo
