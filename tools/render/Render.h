#pragma once

#include "plugin/Processor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <optional>

namespace halvo::render
{
// Called with the frames done and the frames in all, between blocks.
using ProgressCallback = std::function<void(juce::int64 done, juce::int64 total)>;

// Fills block (all of its frames) with the input from frame start on; false when the input cannot be read.
using InputBlocks = std::function<bool(juce::AudioBuffer<float>& block, juce::int64 start)>;

// Takes length output frames of block from frame offset on, in order; false when they cannot be written.
using OutputBlocks = std::function<bool(const juce::AudioBuffer<float>& block, int offset, int length)>;

// Runs inputFrames frames of input (one or two channels) through a prepared processor in blocks of blockSize,
// then tailFrames of silence, and hands the output on block by block, aligned with the input: the processor's
// first latency frames are dropped and as many more are rendered at the end, so inputFrames + tailFrames
// frames come out. Only a block is held at a time. False when a block could not be read or written.
bool renderEffect(Processor& processor, int channels, juce::int64 inputFrames, juce::int64 tailFrames, int blockSize,
                  const InputBlocks& read, const OutputBlocks& write, const ProgressCallback& progress = {});

// The same over an input held whole, returning the whole output.
juce::AudioBuffer<float> renderEffect(Processor& processor, const juce::AudioBuffer<float>& input, int blockSize,
                                      juce::int64 tailFrames, const ProgressCallback& progress = {});

// A Standard MIDI File as one sequence: all tracks merged, timestamps in seconds through its tempo map.
std::optional<juce::MidiMessageSequence> loadMidiSequence(const juce::File& file);

// Plays a MIDI sequence (timestamps in seconds) through a prepared instrument for totalFrames frames, stereo,
// each event at its own sample, and hands the output on block by block. False when a block could not be written.
bool renderInstrument(Processor& processor, const juce::MidiMessageSequence& events, double sampleRate, int blockSize,
                      juce::int64 totalFrames, const OutputBlocks& write, const ProgressCallback& progress = {});

// The same, returning the whole output.
juce::AudioBuffer<float> renderInstrument(Processor& processor, const juce::MidiMessageSequence& events,
                                          double sampleRate, int blockSize, juce::int64 totalFrames,
                                          const ProgressCallback& progress = {});
} // namespace halvo::render
