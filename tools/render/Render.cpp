#include "Render.h"

#include <algorithm>
#include <cmath>

namespace halvo::render
{
namespace
{
// Collects the blocks handed on into one buffer of frames frames.
struct WholeOutput
{
    juce::AudioBuffer<float> audio;
    int written = 0;

    WholeOutput(int channels, juce::int64 frames) : audio(channels, static_cast<int>(frames)) { audio.clear(); }

    OutputBlocks sink()
    {
        return [this](const juce::AudioBuffer<float>& block, int offset, int length) {
            for (int c = 0; c < audio.getNumChannels(); ++c)
                audio.copyFrom(c, written, block, c, offset, length);
            written += length;
            return true;
        };
    }
};
} // namespace

bool renderEffect(Processor& processor, int channels, juce::int64 inputFrames, juce::int64 tailFrames, int blockSize,
                  const InputBlocks& read, const OutputBlocks& write, const ProgressCallback& progress)
{
    const juce::int64 latency = std::max(processor.getLatencySamples(), 0);
    const juce::int64 renderedFrames = inputFrames + tailFrames + latency;
    juce::AudioBuffer<float> block(channels, blockSize);
    juce::MidiBuffer midi;

    for (juce::int64 start = 0; start < renderedFrames; start += blockSize)
    {
        const int length = static_cast<int>(std::min<juce::int64>(blockSize, renderedFrames - start));
        block.setSize(channels, length, false, false, true);
        block.clear();
        if (start < inputFrames)
        {
            juce::AudioBuffer<float> head(block.getArrayOfWritePointers(), channels,
                                          static_cast<int>(std::min<juce::int64>(length, inputFrames - start)));
            if (!read(head, start))
                return false;
        }

        processor.processBlock(block, midi);
        midi.clear();

        // Frame f of the processor's output is frame f - latency of the aligned output.
        const juce::int64 from = std::max<juce::int64>(start, latency);
        const juce::int64 to = start + length;
        if (from < to && !write(block, static_cast<int>(from - start), static_cast<int>(to - from)))
            return false;
        if (progress)
            progress(to, renderedFrames);
    }
    return true;
}

juce::AudioBuffer<float> renderEffect(Processor& processor, const juce::AudioBuffer<float>& input, int blockSize,
                                      juce::int64 tailFrames, const ProgressCallback& progress)
{
    const int channels = input.getNumChannels();
    WholeOutput output(channels, input.getNumSamples() + tailFrames);
    const auto read = [&input](juce::AudioBuffer<float>& block, juce::int64 start) {
        for (int c = 0; c < block.getNumChannels(); ++c)
            block.copyFrom(c, 0, input, c, static_cast<int>(start), block.getNumSamples());
        return true;
    };
    renderEffect(processor, channels, input.getNumSamples(), tailFrames, blockSize, read, output.sink(), progress);
    return output.audio;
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

bool renderInstrument(Processor& processor, const juce::MidiMessageSequence& events, double sampleRate, int blockSize,
                      juce::int64 totalFrames, const OutputBlocks& write, const ProgressCallback& progress)
{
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
        if (!write(block, 0, length))
            return false;
        if (progress)
            progress(start + length, totalFrames);
    }
    return true;
}

juce::AudioBuffer<float> renderInstrument(Processor& processor, const juce::MidiMessageSequence& events,
                                          double sampleRate, int blockSize, juce::int64 totalFrames,
                                          const ProgressCallback& progress)
{
    WholeOutput output(2, totalFrames);
    renderInstrument(processor, events, sampleRate, blockSize, totalFrames, output.sink(), progress);
    return output.audio;
}
} // namespace halvo::render
