/*
 * These tests run the Processor's audio loop: the bypass and wet fades, the latency-compensated
 * dry path, mono and empty buffers, and the guard against non-finite engine output. They also
 * cover parameter smoothing, the span sizes the engine is called with, the level and band meters,
 * the waveform ring and the analyser FIFO. Most tests use a RecordedProcessor, whose engine either
 * writes a constant, the sum of both sides, or echoes its input, and which records the frames,
 * values and block sizes it receives. prepareToPlay always comes before processing, except where a
 * test sets bypass first on purpose.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace halvo::testing
{
namespace
{
// Bypass and wet amounts follow a one-pole with a 15 ms time constant.
double oneStepRemaining(int samples)
{
    // At 48 kHz a 15 ms constant is 720 samples, so c = 1 − e^(−1/720). After n samples the
    // remaining share is e^(−n/720); for n = 720 that is e^(−1) ≈ 0.368.
    const double c = 1.0 - std::exp(-1.0 / (0.015 * testRate));
    return std::pow(1.0 - c, samples);
}

TEST(ProcessorBypass, OnBeforePreparationGivesTheInputFromTheFirstSample)
{
    auto processor = makeProcessor(38);
    // Bypass is set before preparation, so the fade must already start at fully bypassed and no
    // wet signal may leak into the first block.
    setRaw(*processor, "bypass", 1.0f);
    processor->prepareToPlay(testRate, 512);

    auto buffer = constantBuffer(2, 512, 0.0f);
    for (int i = 0; i < 512; ++i)
    {
        buffer.setSample(0, i, std::sin(0.01f * static_cast<float>(i)));
        buffer.setSample(1, i, std::cos(0.02f * static_cast<float>(i)));
    }
    // A copy of the input is kept to compare against, because processing overwrites the buffer in
    // place.
    const juce::AudioBuffer<float> input(buffer);
    process(*processor, buffer);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(buffer.getSample(c, i), input.getSample(c, i)) << "channel " << c << " sample " << i;
}

TEST(ProcessorBypass, SwitchingFadesWithFifteenMillisecondTimeConstant)
{
    RecordedProcessor recorded(38);
    recorded.engine->output = RecordingEngine::Output::constant;
    auto& processor = *recorded.processor;
    processor.prepareToPlay(testRate, 720);

    auto buffer = constantBuffer(2, 720, 0.0f);
    process(processor, buffer);
    // The engine's constant output shows up as 1 once the wet path is fully open.
    EXPECT_FLOAT_EQ(buffer.getSample(0, 719), 1.0f);

    setRaw(processor, "bypass", 1.0f);
    buffer = constantBuffer(2, 720, 0.0f);
    process(processor, buffer);
    // Output = wet amount here, since the dry signal is silence and the engine writes 1.
    EXPECT_NEAR(buffer.getSample(0, 719), oneStepRemaining(720), 1e-4);
    // Across one time constant the wet amount falls to e^(−1) ≈ 0.368. The looser bound checks
    // this against the closed form.
    EXPECT_NEAR(buffer.getSample(0, 719), std::exp(-1.0), 2e-3);

    setRaw(processor, "bypass", 0.0f);
    buffer = constantBuffer(2, 720, 0.0f);
    process(processor, buffer);
    const double start = oneStepRemaining(720);
    // After bypass is switched off, the fade starts from e^(−1) and closes the gap to 1 by the
    // same factor: 1 − (1 − 0.368) × 0.368 ≈ 0.767.
    EXPECT_NEAR(buffer.getSample(1, 719), 1.0 - (1.0 - start) * oneStepRemaining(720), 1e-4);
}

TEST(ProcessorBypass, BypassedEntryPointFadesLikeTheParameter)
{
    RecordedProcessor recorded(38);
    recorded.engine->output = RecordingEngine::Output::constant;
    auto& processor = *recorded.processor;
    processor.prepareToPlay(testRate, 720);

    auto buffer = constantBuffer(2, 720, 0.0f);
    juce::MidiBuffer midi;
    processor.processBlockBypassed(buffer, midi);
    // A processor prepared without bypass starts fully wet. Calling the bypassed entry point then
    // fades the wet share down exactly as the parameter does, to e^(−1) after 720 samples.
    EXPECT_NEAR(buffer.getSample(0, 719), oneStepRemaining(720), 1e-4);
}

TEST(ProcessorDryPath, IsDelayedByExactlyTheEngineLatency)
{
    for (const int latency : { 0, 1, 100, 1440 })
    {
        SCOPED_TRACE(latency);
        RecordedProcessor recorded(38);
        recorded.engine->latency = latency;
        recorded.engine->output = RecordingEngine::Output::constant;
        recorded.engine->constantValue = 0.0f;
        auto& processor = *recorded.processor;
        // Bypass is on and the engine writes 0, so only the dry path reaches the output. Each
        // impulse must appear exactly latency samples later: at 10 + 1440 = 1450 for the largest
        // case.
        setRaw(processor, "bypass", 1.0f);
        processor.prepareToPlay(testRate, 4096);
        EXPECT_EQ(processor.getLatencySamples(), latency);

        auto buffer = constantBuffer(2, 4096, 0.0f);
        buffer.setSample(0, 10, 1.0f);
        buffer.setSample(1, 20, -0.5f);
        process(processor, buffer);

        for (int i = 0; i < 4096; ++i)
        {
            ASSERT_EQ(buffer.getSample(0, i), i == 10 + latency ? 1.0f : 0.0f) << i;
            ASSERT_EQ(buffer.getSample(1, i), i == 20 + latency ? -0.5f : 0.0f) << i;
        }
    }
}

TEST(ProcessorChannels, MonoBufferFeedsTheSameSampleToBothSidesAndKeepsTheLeftResult)
{
    RecordedProcessor recorded(38);
    recorded.engine->output = RecordingEngine::Output::sum;
    auto& processor = *recorded.processor;
    processor.prepareToPlay(testRate, 64);

    // With the engine summing both sides, a mono input of 0.25 gives 0.5 only if the same sample
    // was fed as the right input too. Only the left result is written back into the single
    // channel.
    auto buffer = constantBuffer(1, 64, 0.25f);
    process(processor, buffer);
    for (int i = 0; i < 64; ++i)
        ASSERT_FLOAT_EQ(buffer.getSample(0, i), 0.5f);
    for (const float r : recorded.engine->rightInputs)
        ASSERT_EQ(r, 0.25f);
}

TEST(ProcessorChannels, NoChannelsLeavesTheMidiUntouched)
{
    RecordedProcessor recorded(55);
    auto& processor = *recorded.processor;
    processor.prepareToPlay(testRate, 64);
    // The buffer has no channels: the engine must not run, and the incoming MIDI must stay in the
    // buffer untouched.
    juce::AudioBuffer<float> buffer(0, 64);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 3);
    processor.processBlock(buffer, midi);
    EXPECT_EQ(midi.getNumEvents(), 1);
    EXPECT_EQ(recorded.engine->frames, 0);
}

TEST(ProcessorGuard, NonFiniteEngineOutputBecomesSilence)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        RecordedProcessor recorded(38);
        recorded.engine->output = RecordingEngine::Output::constant;
        recorded.engine->constantValue = bad;
        auto& processor = *recorded.processor;
        processor.prepareToPlay(testRate, 32);
        // The input is 0.5, so the zeros checked below can only come from the guard replacing NaN
        // and ±infinity, not from the input.
        auto buffer = constantBuffer(2, 32, 0.5f);
        process(processor, buffer);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 32; ++i)
                ASSERT_EQ(buffer.getSample(c, i), 0.0f);
    }
}

TEST(ProcessorSmoothing, ParameterChangesGlideIntoTheEngine)
{
    // Through the real time engine: "mix" moves from 0 to 1 with the smoothing constant, so a constant
    // input passes unchanged at first and the echo appears only as the mix rises.
    auto processor = makeProcessor(38);
    setRaw(*processor, "mix", 0.0f);
    processor->prepareToPlay(testRate, 512);
    auto buffer = constantBuffer(2, 512, 0.5f);
    process(*processor, buffer);
    // With mix at 0 since preparation, a constant input passes through unchanged.
    EXPECT_FLOAT_EQ(buffer.getSample(0, 511), 0.5f);

    setRaw(*processor, "mix", 1.0f);
    buffer = constantBuffer(2, 720, 0.5f);
    process(*processor, buffer);
    // No echo has arrived yet (300 ms), so the output is the dry share: (1 - mix) * 0.5.
    const double mix = 1.0 - oneStepRemaining(720);
    EXPECT_NEAR(buffer.getSample(0, 719), (1.0 - mix) * 0.5, 1e-4);
}

TEST(ProcessorSmoothing, ArrivesExactlyAtTheTarget)
{
    RecordedProcessor recorded(38);
    recorded.engine->output = RecordingEngine::Output::constant;
    auto& processor = *recorded.processor;
    processor.prepareToPlay(testRate, 4800);

    setRaw(processor, "timeR", 1000.0f);
    setRaw(processor, "mix", 1.0f);
    // 20 blocks of 4800 samples are two seconds, far beyond the 15 ms constant. The smoothed
    // values must then equal their targets exactly, not just come close.
    setRaw(processor, "bypass", 1.0f);
    for (int block = 0; block < 20; ++block)
    {
        auto buffer = constantBuffer(2, 4800, 0.0f);
        process(processor, buffer);
    }
    // The engine's value index 1 is taken as timeR and index 6 as mix.
    EXPECT_EQ(recorded.engine->lastValues[1], 1000.0f);
    EXPECT_EQ(recorded.engine->lastValues[6], 1.0f);

    setRaw(processor, "bypass", 0.0f);
    for (int block = 0; block < 20; ++block)
    {
        auto buffer = constantBuffer(2, 4800, 0.0f);
        process(processor, buffer);
        if (block == 19)
            EXPECT_EQ(buffer.getSample(0, 4799), 1.0f); // fully wet again, no trace of the dry path
    }
}

// However a host sets a value between blocks (automation, a value set and announced apart as a VST3 host's
// changes arrive, a restored state), the blocks after it glide to it, including after the values had settled.
TEST(ProcessorSmoothing, EveryWayAHostSetsAValueReachesTheEngine)
{
    struct Route
    {
        const char* what;
        void (*set)(Processor&, float timeR);
    };
    // Each route is a captureless lambda, so it converts to the plain function pointer that Route
    // holds.
    const Route routes[] {
        { "automation", [](Processor& p, float timeR) { setRaw(p, "timeR", timeR); } },
        { "set, then announced",
          [](Processor& p, float timeR) {
        auto* parameter = p.parameters.getParameter("timeR");
        const float normalised = parameter->convertTo0to1(timeR);
        parameter->setValue(normalised);
        parameter->sendValueChangedMessageToListeners(normalised);
         } },
        { "restored state",
          [](Processor& p, float timeR) {
        auto source = makeProcessor(38);
        setRaw(*source, "timeR", timeR);
        juce::MemoryBlock state;
        source->getStateInformation(state);
        p.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
         } },
        };
    for (const Route& route : routes)
    {
        SCOPED_TRACE(route.what);
        RecordedProcessor recorded(38);
        auto& processor = *recorded.processor;
        processor.prepareToPlay(testRate, 4800);
        // The second target, 250, is set only after the first has fully settled, so each route is
        // also checked after smoothing had stopped.
        for (const float timeR : { 1000.0f, 250.0f })
        {
            route.set(processor, timeR);
            for (int block = 0; block < 20; ++block)
            {
                auto buffer = constantBuffer(2, 4800, 0.0f);
                process(processor, buffer);
            }
            EXPECT_EQ(recorded.engine->lastValues[1], timeR);
        }
    }
}

TEST(ProcessorSmoothing, SettledValuesReachTheEngineInSpansAndMovingOnesFrameByFrame)
{
    RecordedProcessor recorded(38);
    auto& processor = *recorded.processor;
    processor.prepareToPlay(testRate, 512);

    auto buffer = constantBuffer(2, 200, 0.25f);
    process(processor, buffer);
    // While values are settled, the engine is called in spans of at most 64 frames: 200 = 64 + 64
    // + 64 + 8.
    EXPECT_EQ(recorded.engine->blockSizes, (std::vector<std::int32_t> { 64, 64, 64, 8 }));

    recorded.engine->blockSizes.clear();
    setRaw(processor, "mix", 0.5f);
    process(processor, buffer);
    // While mix is still gliding toward 0.5, every frame gets its own engine call, so 200 spans of
    // one frame each.
    EXPECT_EQ(recorded.engine->blockSizes, std::vector<std::int32_t>(200, 1));
}

// The block's peaks of |input| and |output| over both sides: the input meter passes over NaN, the output
// meter reads what leaves after the guard (a non-finite sample leaves as silence).
TEST(ProcessorMeters, PublishBlockPeaks)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        int frames;
        std::vector<std::pair<int, float>> rightSamples;
        float engineOutput;
        float inputPeak;
        float outputPeak;
    };
    const std::vector<Case> cases {
        { "one loud frame", 64, { { 7, -0.4f } }, -0.75f, 0.4f, 0.75f },
        { "peak in a later span", 200, { { 3, 0.1f }, { 170, -0.9f } }, 0.5f, 0.9f, 0.5f },
        { "NaN beside a peak", 100, { { 5, nan }, { 80, 0.3f } }, 0.2f, 0.3f, 0.2f },
        { "infinite input", 64, { { 9, -inf } }, 0.25f, inf, 0.25f },
        { "non-finite output", 64, { { 1, 0.125f } }, nan, 0.125f, 0.0f },
        { "silence", 64, {}, -0.0f, 0.0f, 0.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordedProcessor recorded(38);
        recorded.engine->output = RecordingEngine::Output::constant;
        recorded.engine->constantValue = c.engineOutput;
        auto& processor = *recorded.processor;
        processor.prepareToPlay(testRate, c.frames);
        auto buffer = constantBuffer(2, c.frames, 0.0f);
        for (const auto& [frame, value] : c.rightSamples)
            buffer.setSample(1, frame, value);
        process(processor, buffer);
        EXPECT_EQ(processor.inputLevel.load(), c.inputPeak);
        EXPECT_EQ(processor.outputLevel.load(), c.outputPeak);
        EXPECT_FALSE(std::signbit(processor.outputLevel.load()));

        // A block of zero samples resets both meters to 0 and does not keep the previous block's
        // peaks.
        juce::AudioBuffer<float> empty(2, 0);
        process(processor, empty);
        EXPECT_EQ(processor.inputLevel.load(), 0.0f);
        EXPECT_EQ(processor.outputLevel.load(), 0.0f);
    }
}

// A loud tone in the dynamic equaliser's lowest band: the band meters the spectrum view reads show the
// reduction of each of the engine's bands after the block.
TEST(ProcessorMeters, BandMetersShowTheEnginesBands)
{
    auto processor = makeProcessor(17);
    processor->prepareToPlay(testRate, 480);
    for (int block = 0; block < 100; ++block)
    {
        juce::AudioBuffer<float> buffer(2, 480);
        for (int i = 0; i < 480; ++i)
        {
            // The sample time counts from the start of the first block, so the 120 Hz tone keeps
            // its phase across the 100 blocks of 480 samples, one second in all.
            const double seconds = (block * 480 + i) / testRate;
            const auto tone = static_cast<float>(0.9 * std::sin(juce::MathConstants<double>::twoPi * 120.0 * seconds));
            buffer.setSample(0, i, tone);
            buffer.setSample(1, i, tone);
        }
        process(*processor, buffer);
    }
    // The tone must have drawn some reduction in band 0. Each of the four published meters must
    // equal what the engine reports for that band after the last block.
    EXPECT_NE(processor->bandReductionLevels[0].load(), 0.0f);
    for (int band = 0; band < 4; ++band)
        EXPECT_EQ(processor->bandReductionLevels[static_cast<std::size_t>(band)].load(),
                  processor->getEngine().bandReduction(band))
            << "band " << band;
}

TEST(ProcessorWaveform, TakesEveryEighthLeftSampleAcrossBlocks)
{
    RecordedProcessor recorded(38);
    recorded.engine->output = RecordingEngine::Output::input;
    auto& processor = *recorded.processor;
    processor.prepareToPlay(testRate, 100);

    long position = 0;
    std::uint32_t before = 0;
    for (int block = 0; block < 40; ++block)
    {
        juce::AudioBuffer<float> buffer(2, 100);
        for (int i = 0; i < 100; ++i)
        {
            // Left samples count 1, 2, 3 … across blocks, so each value stored in the ring shows
            // exactly which sample it came from.
            buffer.setSample(0, i, static_cast<float>(position + i + 1));
            buffer.setSample(1, i, -1.0f);
        }
        process(processor, buffer);
        const auto after = processor.waveformWriteIndex.load();
        // 100 samples hold 12 or 13 multiples of eight, depending on where the previous block
        // stopped. The decimation must therefore carry across block boundaries.
        EXPECT_TRUE(after - before == 12 || after - before == 13) << after - before;
        before = after;
        position += 100;
    }
    // 40 blocks of 100 samples give 4000 / 8 = 500 writes. The loop below checks the last 256 of
    // them, one full turn of the ring.
    EXPECT_EQ(before, 4000u / 8u);
    // Value k of the ring is left sample number 8 (k + 1), counted from 1.
    for (std::uint32_t k = before - 256; k < before; ++k)
        ASSERT_EQ(processor.waveform[k % 256].load(), static_cast<float>(8 * (k + 1)));
}

TEST(ProcessorAnalyser, EqualisersFillTheFifoUntilFullThenDrop)
{
    RecordedProcessor recorded(12);
    auto& processor = *recorded.processor;
    processor.prepareToPlay(testRate, 4096);
    auto* analyser = processor.analyserFifo();
    ASSERT_NE(analyser, nullptr);
    EXPECT_EQ(analyser->frameRate(), testRate);

    for (int block = 0; block < 5; ++block)
    {
        // Each block is filled with its own index, so the values later popped from the FIFO show
        // which block they came from.
        auto buffer = constantBuffer(2, 4096, static_cast<float>(block));
        process(processor, buffer);
    }
    // The first four blocks are kept; the fifth was dropped.
    EXPECT_EQ(analyser->size(), AnalyserFifo::capacity);
    std::vector<AnalyserFifo::Frame> taken(AnalyserFifo::capacity);
    // The first 100 frames popped come from block 0.
    ASSERT_EQ(analyser->pop(taken.data(), 100), 100u);
    EXPECT_EQ(taken[99].left, 0.0f);

    // The hundred places the reader freed take the next block's first hundred frames.
    auto buffer = constantBuffer(2, 4096, 9.0f);
    process(processor, buffer);
    ASSERT_EQ(analyser->pop(taken.data(), AnalyserFifo::capacity), AnalyserFifo::capacity);
    // The next block fills exactly the 100 slots freed by the pop. After a full pop, the frame
    // just before them is the last kept frame of block 3, and the final 100 frames hold 9.
    EXPECT_EQ(taken[AnalyserFifo::capacity - 101].left, 3.0f);
    EXPECT_EQ(taken[AnalyserFifo::capacity - 100].right, 9.0f);
    EXPECT_EQ(taken[AnalyserFifo::capacity - 1].left, 9.0f);
}

TEST(ProcessorAnalyser, OtherProductsHaveNone)
{
    // A RecordedProcessor is built for each id, and only the equaliser case above is expected to
    // return a FIFO.
    for (const int id : { 10, 19, 38 })
        EXPECT_EQ(RecordedProcessor(id).processor->analyserFifo(), nullptr) << id;
}
} // namespace
} // namespace halvo::testing
