// The host's block size must never change the sound: every product renders the same samples whether the
// host hands it one long block or blocks of a few frames, so engines carry all their state across blocks
// and spans.
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace halvo::testing
{
namespace
{
constexpr int renderFrames = 4096;
constexpr int noteOffFrame = 3000;

struct Rendered
{
    std::vector<float> left;
    std::vector<float> right;
};

// Noise at half scale for the effects; for the instruments a chord struck at frame 0 and released at
// noteOffFrame, each event placed in whichever block holds its frame.
Rendered render(std::int32_t catalogId, const std::vector<int>& blockSizes)
{
    const auto processor = halvo::makeProcessor(catalogId);
    processor->prepareToPlay(testRate, renderFrames);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    Rendered out;
    for (int i = 0; i < renderFrames; ++i)
    {
        out.left.push_back(noise(random));
        out.right.push_back(noise(random));
    }

    constexpr std::array<int, 3> chord { 48, 64, 71 };
    int start = 0;
    for (std::size_t b = 0; start < renderFrames; ++b)
    {
        const int frames = std::min(blockSizes[b % blockSizes.size()], renderFrames - start);
        juce::AudioBuffer<float> buffer(2, frames);
        buffer.copyFrom(0, 0, out.left.data() + start, frames);
        buffer.copyFrom(1, 0, out.right.data() + start, frames);
        juce::MidiBuffer midi;
        for (const int note : chord)
        {
            if (start == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
            if (noteOffFrame >= start && noteOffFrame < start + frames)
                midi.addEvent(juce::MidiMessage::noteOff(1, note), noteOffFrame - start);
        }
        processor->processBlock(buffer, midi);
        std::copy(buffer.getReadPointer(0), buffer.getReadPointer(0) + frames, out.left.begin() + start);
        std::copy(buffer.getReadPointer(1), buffer.getReadPointer(1) + frames, out.right.begin() + start);
        start += frames;
    }
    return out;
}

TEST(ProcessorBlockSize, EveryProductSoundsTheSameInAnyBlockSize)
{
    for (std::int32_t id = 2; id <= 62; ++id)
    {
        const Rendered whole = render(id, { renderFrames });
        const Rendered pieces = render(id, { 1, 7, 64, 65, 200, 3, 511 });
        for (int i = 0; i < renderFrames; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            ASSERT_EQ(whole.left[k], pieces.left[k]) << "catalog id " << id << ", frame " << i;
            ASSERT_EQ(whole.right[k], pieces.right[k]) << "catalog id " << id << ", frame " << i;
        }
    }
}
} // namespace
} // namespace halvo::testing
