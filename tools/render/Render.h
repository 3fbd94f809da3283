#pragma once

#include "plugin/Processor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <optional>

namespace halvo::render
{
// Called with the frames done and the frames in all, between blocks.
using ProgressCallback = std::function<void(juce::int64 done, juce::int64 total)>;

// Runs input (one or two channels) through a prepared processor in blocks of blockSize, appends
// tailFrames of silence and returns the output aligned with the input: the processor's first
// latency frames are dropped and as many more are rendered at the end. The output has the input's
// channel count and input length + tailFrames frames.
juce::AudioBuffer<float> renderEffect(Processor& processor, const juce::AudioBuffer<float>& input, int blockSize,
                                      juce::int64 tailFrames, const ProgressCallback& progress = {});

// A Standard MIDI File as one sequence: all tracks merged, timestamps in seconds through its tempo map.
std::optional<juce::MidiMessageSequence> loadMidiSequence(const juce::File& file);

// Plays a MIDI sequence (timestamps in seconds) through a prepared instrument for totalFrames frames,
// stereo, each event at its own sample.
juce::AudioBuffer<float> renderInstrument(Processor& processor, const juce::MidiMessageSequence& events,
                                          double sampleRate, int blockSize, juce::int64 totalFrames,
                                          const ProgressCallback& progress = {});
} // namespace halvo::render
