#include "tools/render/Render.h"
#include "plugin/FileActions.h"
#include "plugin/ProcessorFactory.h"
#include "tools/common/ProductArguments.h"
#include "tools/render/Command.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

#include <sstream>

namespace halvo::render
{
namespace
{
constexpr double rate = 48000.0;

juce::AudioBuffer<float> noise(int channels, int frames, int seed)
{
    juce::AudioBuffer<float> buffer(channels, frames);
    juce::Random random(seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(c, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}

TEST(Render, MatchesTheProcessorDrivenDirectly)
{
    const auto input = noise(2, 20000, 1);
    auto viaRender = makeProcessor(38);
    viaRender->prepareToPlay(rate, 512);
    const auto rendered = renderEffect(*viaRender, input, 512, 4800);
    ASSERT_EQ(rendered.getNumSamples(), 24800);

    auto direct = makeProcessor(38);
    direct->prepareToPlay(rate, 512);
    juce::AudioBuffer<float> expected(2, 24800);
    expected.clear();
    for (int c = 0; c < 2; ++c)
        expected.copyFrom(c, 0, input, c, 0, 20000);
    juce::MidiBuffer midi;
    for (int start = 0; start < 24800; start += 512)
    {
        juce::AudioBuffer<float> block(expected.getArrayOfWritePointers(), 2, start, std::min(512, 24800 - start));
        direct->processBlock(block, midi);
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 24800; ++i)
            ASSERT_EQ(rendered.getSample(c, i), expected.getSample(c, i)) << c << " " << i;
}

TEST(Render, BlockSizeDoesNotChangeTheSound)
{
    const auto input = noise(1, 30000, 2);
    std::vector<juce::AudioBuffer<float>> results;
    for (const int block : { 1, 7, 512, 4096 })
    {
        auto processor = makeProcessor(38);
        processor->prepareToPlay(rate, block);
        results.push_back(renderEffect(*processor, input, block, 1000));
    }
    for (std::size_t r = 1; r < results.size(); ++r)
        for (int i = 0; i < 31000; ++i)
            ASSERT_NEAR(results[r].getSample(0, i), results[0].getSample(0, i), 1e-6f) << r << " " << i;
}

// An effect that delays its input by a fixed latency, as a lookahead product does.
class LatentEngine final : public Engine
{
public:
    static constexpr int latency = 100;
    void prepare(double, std::int32_t) override { line.assign(latency, 0.0f); }
    void processBlock(float* left, float* right, std::int32_t frames, const float*) override
    {
        for (std::int32_t i = 0; i < frames; ++i)
        {
            const float out = line[position];
            line[position] = left[i];
            position = (position + 1) % latency;
            left[i] = right[i] = out;
        }
    }
    float bandReduction(std::int32_t) override { return 0.0f; }
    std::int32_t latencySamples() override { return latency; }
    float gainReduction() override { return 0.0f; }
    void noteOn(std::int32_t, float) override {}
    void noteOff(std::int32_t) override {}
    void allNotesOff() override {}
    void setPitchBend(float) override {}
    void setImpulseResponse(const std::vector<float>&) override {}
    double tailSeconds(const float*) const override { return 0.0; }

private:
    std::vector<float> line;
    std::size_t position = 0;
};

TEST(Render, LatencyIsCompensated)
{
    Processor processor(9, std::make_unique<LatentEngine>());
    processor.prepareToPlay(rate, 64);
    juce::AudioBuffer<float> input(1, 1000);
    input.clear();
    input.setSample(0, 0, 1.0f);
    input.setSample(0, 999, 0.5f);
    const auto output = renderEffect(processor, input, 64, 0);
    ASSERT_EQ(output.getNumSamples(), 1000);
    EXPECT_EQ(output.getSample(0, 0), 1.0f);
    EXPECT_EQ(output.getSample(0, 999), 0.5f);
    EXPECT_EQ(output.getMagnitude(0, 1, 998), 0.0f);
}

// An instrument that sounds 1.0 while any note is held.
class GateEngine final : public Engine
{
public:
    void prepare(double, std::int32_t) override {}
    void processBlock(float* left, float* right, std::int32_t frames, const float*) override
    {
        std::fill(left, left + frames, held > 0 ? 1.0f : 0.0f);
        std::fill(right, right + frames, held > 0 ? 1.0f : 0.0f);
    }
    float bandReduction(std::int32_t) override { return 0.0f; }
    std::int32_t latencySamples() override { return 0; }
    float gainReduction() override { return 0.0f; }
    void noteOn(std::int32_t, float) override { ++held; }
    void noteOff(std::int32_t) override { held = std::max(held - 1, 0); }
    void allNotesOff() override { held = 0; }
    void setPitchBend(float) override {}
    void setImpulseResponse(const std::vector<float>&) override {}
    double tailSeconds(const float*) const override { return 0.0; }

private:
    int held = 0;
};

TEST(Render, MidiNotesSoundFromTheirSampleThroughTheTempoMap)
{
    // Two tracks at 960 ticks per quarter: a tempo map (120 bpm, then 60 bpm from beat 2) and two notes.
    juce::MidiMessageSequence tempo, notes;
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(500000), 0);
    tempo.addEvent(juce::MidiMessage::tempoMetaEvent(1000000), 1920);
    notes.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 960);  // beat 1 at 120 bpm: 0.5 s
    notes.addEvent(juce::MidiMessage::noteOff(1, 60), 1440);      // 0.75 s
    notes.addEvent(juce::MidiMessage::noteOn(1, 64, 1.0f), 2880); // beat 3: 1 s + 1 s at 60 bpm = 2 s
    notes.addEvent(juce::MidiMessage::noteOff(1, 64), 3360);      // 2.5 s
    juce::MidiFile file;
    file.setTicksPerQuarterNote(960);
    file.addTrack(tempo);
    file.addTrack(notes);
    const auto path = juce::File::createTempFile(".mid");
    {
        juce::FileOutputStream out(path);
        ASSERT_TRUE(file.writeTo(out));
    }
    const auto sequence = loadMidiSequence(path);
    path.deleteFile();
    ASSERT_TRUE(sequence.has_value());

    Processor processor(55, std::make_unique<GateEngine>());
    processor.prepareToPlay(rate, 512);
    const auto output = renderInstrument(processor, *sequence, rate, 512, 3 * 48000);
    const auto onsetAfter = [&](int from) {
        for (int i = from; i < output.getNumSamples(); ++i)
            if (output.getSample(0, i) > 0.5f)
                return i;
        return -1;
    };
    EXPECT_EQ(onsetAfter(0), 24000);
    EXPECT_EQ(onsetAfter(36000 + 100), 96000);
    EXPECT_EQ(output.getSample(0, 35999), 1.0f);
    EXPECT_EQ(output.getSample(0, 36000), 0.0f);
}

struct CommandFixture : ::testing::Test
{
    CommandFixture()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("halvo-render-" + juce::Uuid().toString(), ""))
    {
        folder.createDirectory();
        writeWav("in.wav", 2, 4800);
        writeWav("four.wav", 4, 100);
        folder.getChildFile("junk.wav").replaceWithText("definitely not audio");
    }
    ~CommandFixture() override { folder.deleteRecursively(); }

    void writeWav(const char* name, int channels, int frames)
    {
        auto stream = folder.getChildFile(name).createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), rate, static_cast<unsigned>(channels), 16, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer(noise(channels, frames, 3), 0, frames);
    }

    int run(const juce::StringArray& arguments)
    {
        out.str({});
        err.str({});
        juce::StringArray withPaths;
        for (const auto& a : arguments)
            withPaths.add(a.startsWith("@") ? folder.getChildFile(a.substring(1)).getFullPathName() : a);
        return runCommand(withPaths, out, err);
    }

    juce::File folder;
    std::ostringstream out, err;
};

TEST_F(CommandFixture, ListsTheCatalogAndAProductsParameters)
{
    EXPECT_EQ(run({ "--list" }), 0);
    EXPECT_NE(out.str().find("38  Veskaro    time       Free-time crossed stereo echo"), std::string::npos)
        << out.str();
    EXPECT_EQ(run({ "--product", "veskaro", "--list" }), 0);
    EXPECT_NE(out.str().find("timeL           Time L                  1 to 2000, default 300 ms"), std::string::npos)
        << out.str();
}

TEST_F(CommandFixture, RendersInTheInputsFormatWithItsTail)
{
    ASSERT_EQ(run({ "--product", "VESKARO", "--set", "mix=1", "--tail", "0.5", "--quiet", "@in.wav", "@out.wav" }), 0)
        << err.str();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(folder.getChildFile("out.wav")));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 4800 + 24000);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(reader->bitsPerSample, 16u);
    EXPECT_EQ(reader->sampleRate, rate);
    EXPECT_TRUE(err.str().empty());
}

// Without --tail the render runs on for the tail of the settings given: repeats every 100 ms losing 0.9 a
// trip fall 60 dB in 0.1 (1 + 3 / -log10 0.9) = 6.656 s.
TEST_F(CommandFixture, RendersTheTailOfTheSettingsGiven)
{
    ASSERT_EQ(run({ "--product", "38", "--set", "timeL=100", "--set", "timeR=100", "--set", "feedback=0.9", "--quiet",
                    "@in.wav", "@out.wav" }),
              0)
        << err.str();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(folder.getChildFile("out.wav")));
    ASSERT_NE(reader, nullptr);
    const double tail = 0.1 * (1.0 + 3.0 / -std::log10(0.9));
    EXPECT_NEAR(static_cast<double>(reader->lengthInSamples), 4800.0 + tail * rate, 2.0);
}

TEST_F(CommandFixture, BadInputGetsOneLineAndLeavesNoFile)
{
    struct Case
    {
        juce::StringArray arguments;
        int code;
        const char* message;
    };
    const Case cases[] = {
        { { "--product", "38", "@missing.wav", "@out.wav" }, 1, "cannot read" },
        { { "--product", "38", "@junk.wav", "@out.wav" }, 1, "not a WAV, AIFF or FLAC file" },
        { { "--product", "38", "@four.wav", "@out.wav" }, 1, "has 4 channels" },
        { { "--product", "Nonesuch", "@in.wav", "@out.wav" }, 1, "no product is called 'Nonesuch'" },
        { { "--product", "70", "@in.wav", "@out.wav" }, 1, "no product has catalog id 70" },
        { { "--product", "38", "--set", "colour=1", "@in.wav", "@out.wav" }, 1, "has no parameter 'colour'" },
        { { "--product", "38", "--set", "mix=lots", "@in.wav", "@out.wav" }, 1, "is not a number" },
        { { "--product", "38", "--set", "timeL=5000", "@in.wav", "@out.wav" }, 1, "outside its range 1 to 2000 ms" },
        { { "--product", "38", "--tail", "soon", "@in.wav", "@out.wav" }, 1, "--tail takes seconds" },
        { { "--product", "38", "@in.wav", "@nowhere/out.wav" }, 1, "cannot write" },
        { { "--product", "38", "--format", "mp3", "@in.wav", "@out.wav" }, 2, "unknown --format" },
        { { "--product", "38", "--wobble", "@in.wav", "@out.wav" }, 2, "unknown option --wobble" },
        { { "--product", "38", "@in.wav" }, 2, "input and an output" },
        { { "--product", "57", "@out.wav" }, 2, "need --midi" },
        { { "--product", "57", "--midi", "@junk.wav", "@out.wav" }, 1, "not a Standard MIDI File" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        EXPECT_EQ(run(c.arguments), c.code);
        const auto message = err.str();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_EQ(message.rfind("halvo-render: ", 0), 0u) << message;
        EXPECT_FALSE(folder.getChildFile("out.wav").exists());
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles), 3);
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 3); // no temporary left behind
    }
}

// At mix 0 or bypassed the echo plays its input alone; a preset at full mix must not override either.
TEST_F(CommandFixture, ExplicitSettingsAndBypassWinOverAPreset)
{
    auto wet = makeProcessor(38);
    tools::setParameter(*wet, "mix", "1");
    ASSERT_EQ(savePreset(*wet, folder.getChildFile("wet.halvopreset")), FileOutcome::done);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto rendered = [&](juce::StringArray arguments) {
        arguments.addArray({ "--tail", "0", "--quiet", "@in.wav", "@out.wav" });
        EXPECT_EQ(run(arguments), 0) << err.str();
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(folder.getChildFile("out.wav")));
        juce::AudioBuffer<float> audio(2, 4800);
        reader->read(&audio, 0, 4800, 0, true, true);
        return audio;
    };
    const auto dry = rendered({ "--product", "38", "--set", "mix=0" });
    const auto fullMix = rendered({ "--product", "38", "--preset", "@wet.halvopreset" });
    const juce::StringArray overPreset[] = {
        { "--product", "38", "--set", "mix=0", "--preset", "@wet.halvopreset" },
        { "--product", "38", "--preset", "@wet.halvopreset", "--set", "mix=0" },
        { "--product", "38", "--bypass", "--preset", "@wet.halvopreset" },
    };
    for (const auto& arguments : overPreset)
    {
        SCOPED_TRACE(arguments.joinIntoString(" "));
        const auto output = rendered(arguments);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4800; ++i)
                ASSERT_EQ(output.getSample(c, i), dry.getSample(c, i)) << c << " " << i;
    }
    // The preset itself does play at full mix: the echo of the first samples comes back.
    float difference = 0.0f;
    for (int i = 0; i < 4800; ++i)
        difference = std::max(difference, std::abs(fullMix.getSample(0, i) - dry.getSample(0, i)));
    EXPECT_GT(difference, 0.1f);
}

// Limits written as decimals that a float cannot hold exactly (0.1, 0.15, 0.9, 0.95) are the limits.
TEST(ProductArguments, EveryLimitAsWrittenIsAccepted)
{
    for (const auto& product : duzazederu::catalog::products)
    {
        auto processor = makeProcessor(product.id);
        const auto& d = processor->descriptor;
        for (int i = 0; i < d.parameterCount; ++i)
        {
            const auto& p = d.parameters[i];
            for (const float limit : { p.minimum, p.maximum })
            {
                const juce::String written(limit);
                SCOPED_TRACE(std::string(d.name) + " " + p.id + "=" + written.toStdString());
                EXPECT_EQ(tools::setParameter(*processor, p.id, written), std::nullopt);
                EXPECT_EQ(processor->parameters.getRawParameterValue(p.id)->load(), limit);
            }
        }
    }
}
} // namespace
} // namespace halvo::render
