/*
 * Helpers for the processor tests. They build a Processor around a RecordingEngine whose pointer
 * the test keeps, so it can steer the engine's output and read what it was given. They also set a
 * parameter by its raw value the way a host would, and run blocks of constant audio with an empty
 * MIDI buffer.
 */
#pragma once

#include "RecordingEngine.h"
#include "plugin/Processor.h"

#include "plugin/ProcessorFactory.h"

#include <memory>

namespace halvo::testing
{
constexpr double testRate = 48000.0;

// A Processor for a catalog id, running a RecordingEngine the test can steer.
struct RecordedProcessor
{
    explicit RecordedProcessor(std::int32_t catalogId)
    {
        auto recording = std::make_unique<RecordingEngine>();
        // The raw pointer is taken before ownership moves into the Processor, so it stays valid
        // only as long as processor lives.
        engine = recording.get();
        processor = std::make_unique<Processor>(catalogId, std::move(recording));
    }

    RecordingEngine* engine = nullptr;
    std::unique_ptr<Processor> processor;
};

inline void setRaw(Processor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter(id);
    // The raw value is mapped through the parameter's own range, so any skew and grid apply as
    // they would for a host edit.
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

inline juce::AudioBuffer<float> constantBuffer(int channels, int samples, float value)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), value, samples);
    return buffer;
}

inline void process(Processor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
}
} // namespace halvo::testing
