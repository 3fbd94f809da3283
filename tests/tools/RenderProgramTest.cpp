// halvo-render as a user runs it: the built program in a child process, its exit code, exactly what it prints on
// stderr, and the files it leaves.
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
struct RenderProgram : ::testing::Test
{
    RenderProgram()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("halvo-program-" + juce::Uuid().toString(), ""))
    {
        folder.createDirectory();
        writeWav("in.wav", 48000.0, 4800);
        writeWav("low.wav", 8000.0, 800);
        writeWav("empty.wav", 48000.0, 0);
        folder.getChildFile("folder").createDirectory();
        juce::MidiMessageSequence notes;
        notes.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0.0);
        notes.addEvent(juce::MidiMessage::noteOff(1, 60), 480.0);
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote(960);
        midi.addTrack(notes);
        juce::FileOutputStream out(folder.getChildFile("notes.mid"));
        midi.writeTo(out);
    }
    ~RenderProgram() override { folder.deleteRecursively(); }

    void writeWav(const char* name, double rate, int frames)
    {
        auto stream = folder.getChildFile(name).createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), rate, 2, 16, {}, 0));
        stream.release();
        juce::AudioBuffer<float> audio(2, frames);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                audio.setSample(c, i, 0.25f * std::sin(0.05f * static_cast<float>(i)));
        writer->writeFromAudioSampleBuffer(audio, 0, frames);
    }

    // Runs the command (words starting with @ name files in the folder) and keeps its stderr and exit code.
    void run(const juce::StringArray& words, const juce::StringArray& prefix = {})
    {
        juce::StringArray command(prefix);
        command.add(HALVO_RENDER_PROGRAM);
        for (const auto& w : words)
            command.add(w.startsWith("@") ? folder.getChildFile(w.substring(1)).getFullPathName() : w);
        juce::ChildProcess child;
        ASSERT_TRUE(child.start(command, juce::ChildProcess::wantStdErr));
        stderrText = child.readAllProcessOutput().toStdString();
        ASSERT_TRUE(child.waitForProcessToFinish(60000));
        exitCode = static_cast<int>(child.getExitCode());
    }

    // Every file in the folder, hidden ones included, besides the fixtures.
    juce::StringArray leftBehind() const
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*"))
            if (!juce::StringArray { "in.wav", "low.wav", "empty.wav", "notes.mid", "folder" }.contains(
                    file.getFileName()))
                names.add(file.getRelativePathFrom(folder));
        return names;
    }

    juce::File folder;
    std::string stderrText;
    int exitCode = -1;
};

TEST_F(RenderProgram, AFailureIsOneLineOnStderrAndLeavesNoFile)
{
    struct Case
    {
        juce::StringArray words;
        int code;
        const char* line;
    };
    const Case cases[] = {
        { { "--product", "38", "--tail", "20000", "@in.wav", "@out.wav" },
          1,
          "halvo-render: --tail takes seconds from 0 to 3600 or auto, not '20000'\n" },
        { { "--product", "38", "--tail", "50000", "@in.wav", "@out.wav" },
          1,
          "halvo-render: --tail takes seconds from 0 to 3600 or auto, not '50000'\n" },
        { { "--product", "55", "--midi", "@notes.mid", "--length", "5000", "@out.wav" },
          1,
          "halvo-render: --length takes seconds, more than 0 and at most 3600\n" },
        { { "--product", "38", "@empty.wav", "@out.wav" },
          1,
          "halvo-render: cannot read @empty.wav: it holds no audio\n" },
        { { "--product", "38", "@in.wav", "@folder" }, 1, "halvo-render: cannot write @folder: it is a folder\n" },
        { { "--product", "38", "--set", "timeL=5000", "@in.wav", "@out.wav" },
          1,
          "halvo-render: value 5000 for timeL is outside its range 1 to 2000 ms\n" },
        { { "--product", "38", "--wobble", "@in.wav", "@out.wav" }, 2, "halvo-render: unknown option --wobble\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.words.joinIntoString(" "));
        run(c.words);
        EXPECT_EQ(exitCode, c.code);
        // The message names the paths as given.
        auto expected = juce::String(c.line);
        for (const auto& w : c.words)
            if (w.startsWith("@"))
                expected = expected.replace(w, folder.getChildFile(w.substring(1)).getFullPathName());
        EXPECT_EQ(stderrText, expected.toStdString());
        EXPECT_TRUE(leftBehind().isEmpty()) << leftBehind().joinIntoString(" ");
    }
}

TEST_F(RenderProgram, SuccessIsSilentOnStderr)
{
    const juce::StringArray cases[] = {
        { "--list" },
        { "--product", "38", "--list" },
        { "--product", "38", "--set", "feedback=0.95", "--quiet", "@in.wav", "@out.wav" },
        { "--product", "55", "--set", "pulse=0.9", "--midi", "@notes.mid", "--quiet", "@out.wav" },
    };
    for (const auto& words : cases)
    {
        SCOPED_TRACE(words.joinIntoString(" "));
        run(words);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(stderrText, "");
        folder.getChildFile("out.wav").deleteFile();
        EXPECT_TRUE(leftBehind().isEmpty()) << leftBehind().joinIntoString(" ");
    }
}

// An hour of tail at 8 kHz takes seconds to render; the program is interrupted well before it ends.
TEST_F(RenderProgram, AnInterruptedRenderLeavesNoFile)
{
    for (const char* signal : { "INT", "TERM", "HUP" })
    {
        SCOPED_TRACE(signal);
        run({ "--product", "38", "--tail", "3600", "--quiet", "--format", "flac24", "@low.wav", "@out.flac" },
            { "timeout", "-s", signal, "0.5" });
        EXPECT_EQ(exitCode, 124); // timeout's code for a command it stopped
        EXPECT_TRUE(leftBehind().isEmpty()) << leftBehind().joinIntoString(" ");
    }
}
} // namespace
