#include "Render.h"

#include <algorithm>
#include <cmath>

namespace halvo::render
{
juce::AudioBuffer<float> renderEffect(Processor& processor, const juce::AudioBuffer<float>& input, int blockSize,
                                      juce::int64 tailFrames, const ProgressCallback& progress)
{
    const int channels = input.getNumChannels();
    const juce::int64 inputFrames = input.getNumSamples();
    const juce::int64 latency = std::max(processor.getLatencySamples(), 0);
    const juce::int64 outputFrames = inputFrames + tailFrames;
    const juce::int64 renderedFrames = outputFrames + latency;

    juce::AudioBuffer<float> output(channels, static_cast<int>(outputFrames));
    output.clear();
    juce::AudioBuffer<float> block(channels, blockSize);
    juce::MidiBuffer midi;

    for (juce::int64 start = 0; start < renderedFrames; start += blockSize)
    {
        const int length = static_cast<int>(std::min<juce::int64>(blockSize, renderedFrames - start));
        block.setSize(channels, length, false, false, true);
        block.clear();
        for (int c = 0; c < channels; ++c)
            if (start < inputFrames)
                block.copyFrom(c, 0, input, c, static_cast<int>(start),
                               static_cast<int>(std::min<juce::int64>(length, inputFrames - start)));

        processor.processBlock(block, midi);
        midi.clear();

        // Frame f of the processor's output is frame f - latency of the aligned output.
        const juce::int64 from = std::max<juce::int64>(start, latency);
        const juce::int64 to = start + length;
        if (from < to)
            for (int c = 0; c < channels; ++c)
                output.copyFrom(c, static_cast<int>(from - latency), block, c, static_cast<int>(from - start),
                                static_cast<int>(to - from));
        if (progress)
            progress(std::min(to, renderedFrames), renderedFrames);
    }
    return output;
}

std::optional<juce::MidiMessageSequence> loadMidiSequence(const juce::File& file)
{
    juce::MidiFile midiFile;
    juce::FileInputStream stream(file);
    if (!stream.openedOk() || !midiFile.readFrom(stream))
        return std::nullopt;
    midiFile.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence events;
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        events.addSequence(*midiFile.getTrack(t), 0.0);
    return events;
}

juce::AudioBuffer<float> renderInstrument(Processor& processor, const juce::MidiMessageSequence& events,
                                          double sampleRate, int blockSize, juce::int64 totalFrames,
                                          const ProgressCallback& progress)
{
    juce::AudioBuffer<float> output(2, static_cast<int>(totalFrames));
    output.clear();
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    int next = 0;

    for (juce::int64 start = 0; start < totalFrames; start += blockSize)
    {
        const int length = static_cast<int>(std::min<juce::int64>(blockSize, totalFrames - start));
        block.setSize(2, length, false, false, true);
        midi.clear();
        for (; next < events.getNumEvents(); ++next)
        {
            const auto& message = events.getEventPointer(next)->message;
            const auto frame = static_cast<juce::int64>(std::llround(message.getTimeStamp() * sampleRate));
            if (frame >= start + length)
                break;
            midi.addEvent(message, static_cast<int>(std::max<juce::int64>(frame - start, 0)));
        }
        processor.processBlock(block, midi);
        for (int c = 0; c < 2; ++c)
            output.copyFrom(c, static_cast<int>(start), block, c, 0, length);
        if (progress)
            progress(start + length, totalFrames);
    }
    return output;
}
} // namespace halvo::render
