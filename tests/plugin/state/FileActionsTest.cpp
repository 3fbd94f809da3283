/*
 * Exercises the processor's file actions on real files in a private temporary folder. The
 * impulse-response tests write WAV, AIFF and FLAC files whose samples encode their own channel and
 * frame. Their checks cover channel averaging, the resampling ratio, the 2048-sample cap and a
 * convolution against a reference cabinet. The reader tests feed hand-built or edited byte streams
 * and expect refusals. The preset tests cover the enforced extension, the product check, the
 * difference from host state loading, and a failed save leaving the old file byte for byte.
 */
#include "plugin/FileActions.h"
#include "ProcessorFixture.h"
#include "plugin/ImpulseResponse.h"
#include "tests/engines/colour/CabinetReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace halvo::testing
{
namespace
{
// A scratch folder per test, removed afterwards. Its name is its own, so that a test running at the same time in
// another process never shares it (and never sees it deleted under its feet).
struct ScratchFolder
{
    // A fresh UUID in the name keeps concurrent runs apart; the folder exists as soon as the
    // constructor returns.
    ScratchFolder()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("halvo-test-" + juce::Uuid().toString(), ""))
    {
        folder.createDirectory();
    }
    ~ScratchFolder()
    {
        // Made writable again first: a failing ASSERT can leave a test's folder at mode 0555, and
        // its contents could then not be deleted.
        folder.setReadOnly(false, true);
        folder.deleteRecursively();
    }
    juce::File folder;
};

enum class Format
{
    wav,
    aiff,
    flac
};

// Channel c of frame i holds (c + 1) * 0.1 + i * 0.001, so reads can be traced to their frames.
juce::File writeAudio(const juce::File& file, Format format, double rate, int channels, int frames)
{
    std::unique_ptr<juce::AudioFormat> audioFormat;
    switch (format)
    {
        case Format::wav: audioFormat = std::make_unique<juce::WavAudioFormat>(); break;
        case Format::aiff: audioFormat = std::make_unique<juce::AiffAudioFormat>(); break;
        case Format::flac: audioFormat = std::make_unique<juce::FlacAudioFormat>(); break;
    }
    // Removed first because a JUCE file output stream opens at the end of an existing file, and
    // new audio must not follow old bytes.
    file.deleteFile();
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer(
        audioFormat->createWriterFor(stream.get(), rate, static_cast<unsigned int>(channels), 24, {}, 0));
    EXPECT_NE(writer, nullptr);
    // A successfully created writer owns the stream, so the unique_ptr must give it up to avoid a
    // double delete.
    stream.release();
    // At least one frame is allocated; with frames 0 nothing is written and the file holds only a
    // header. For example, channel 1, frame 10 holds 0.2 + 0.01 = 0.21.
    juce::AudioBuffer<float> buffer(channels, std::max(frames, 1));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(c, i, static_cast<float>(c + 1) * 0.1f + static_cast<float>(i) * 0.001f);
    if (frames > 0)
        writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    return file;
}

struct IrFixture : ::testing::Test
{
    // Prepared at 48 kHz, so 48 kHz files load without any rate change.
    IrFixture() : recorded(53) { recorded.processor->prepareToPlay(48000.0, 512); }

    FileOutcome load(const juce::File& file) { return loadImpulseResponse(*recorded.processor, file); }

    ScratchFolder scratch;
    RecordedProcessor recorded;
};

TEST_F(IrFixture, FilesOfEveryBasicFormatLoadAsAMonoResponse)
{
    struct Case
    {
        const char* name;
        Format format;
        int channels;
        // Expected first sample, the mean of the first two channels: 0.1 for mono, (0.1 + 0.2) / 2
        // = 0.15 for two or more.
        double average;
    };
    const Case cases[] = {
        { "mono.wav", Format::wav, 1, 0.1 },
        { "stereo.aiff", Format::aiff, 2, 0.15 },
        { "four.flac", Format::flac, 4, 0.15 }, // the first two channels only
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = writeAudio(scratch.folder.getChildFile(c.name), c.format, 48000.0, c.channels, 300);
        ASSERT_EQ(load(file), FileOutcome::done);
        const auto& stored = recorded.processor->impulseResponse;
        ASSERT_EQ(stored.size(), 300u);
        EXPECT_NEAR(stored[0], c.average, 1e-5);
        // Each frame adds 0.001, so frame 299 is the average plus 0.299, showing nothing was
        // shifted or resampled.
        EXPECT_NEAR(stored[299], c.average + 0.299, 1e-5);
        EXPECT_EQ(recorded.processor->impulseResponseRate, 48000.0);
        EXPECT_EQ(recorded.processor->impulseResponseName, c.name);
        // The engine must have received exactly the vector the processor stores.
        EXPECT_EQ(recorded.engine->impulseResponse, stored);
    }
}

TEST_F(IrFixture, ResponseLengthFollowsTheRates)
{
    const auto capped = writeAudio(scratch.folder.getChildFile("long.wav"), Format::wav, 96000.0, 1, 10000);
    ASSERT_EQ(load(capped), FileOutcome::done);
    // The 96 kHz file read for 48 kHz keeps half its frames, so index 1 is source frame 2.
    EXPECT_EQ(recorded.processor->impulseResponse.size(), 2048u);               // 10000 * 0.5 = 5000, capped
    EXPECT_NEAR(recorded.processor->impulseResponse[1], 0.1 + 2 * 0.001, 1e-5); // every second frame

    // A new preparation changes the target rate for the next load, not the stored response.
    recorded.processor->prepareToPlay(44100.0, 512);
    const auto tiny = writeAudio(scratch.folder.getChildFile("tiny.wav"), Format::wav, 96000.0, 1, 3);
    ASSERT_EQ(load(tiny), FileOutcome::done);
    EXPECT_EQ(recorded.processor->impulseResponse.size(), 1u); // 3 * 44100 / 96000 = 1.38
}

TEST_F(IrFixture, BadFilesFailAndChangeNothing)
{
    // A known response and the engine's call count are set first, so each failed load can be shown
    // to leave both untouched.
    recorded.processor->replaceImpulseResponse({ 0.3f }, 48000.0, "good.wav");
    const int calls = recorded.engine->impulseResponseCalls;

    const auto empty = writeAudio(scratch.folder.getChildFile("empty.wav"), Format::wav, 48000.0, 1, 0);
    const auto fine = writeAudio(scratch.folder.getChildFile("fine.wav"), Format::wav, 48000.0, 2, 4000);
    auto truncated = scratch.folder.getChildFile("truncated.wav");
    juce::MemoryBlock bytes;
    fine.loadFileAsData(bytes);
    // The first half of a valid file: the header still promises all 4000 frames.
    truncated.replaceWithData(bytes.getData(), bytes.getSize() / 2);
    auto random = scratch.folder.getChildFile("random.wav");
    juce::MemoryBlock noise(5000);
    juce::Random generator(53);
    generator.fillBitsRandomly(noise.getData(), noise.getSize());
    random.replaceWithData(noise.getData(), noise.getSize());
    auto text = scratch.folder.getChildFile("notes.flac");
    text.replaceWithText("not audio at all");

    // Covers empty, cut, random and non-audio data, a missing path, and a directory passed as a
    // file.
    for (const auto& file :
         { empty, truncated, random, text, scratch.folder.getChildFile("missing.wav"), scratch.folder })
    {
        SCOPED_TRACE(file.getFileName());
        EXPECT_EQ(load(file), FileOutcome::impulseResponseFailed);
        EXPECT_EQ(recorded.processor->impulseResponse, std::vector<float> { 0.3f });
        EXPECT_EQ(recorded.processor->impulseResponseName, "good.wav");
        EXPECT_EQ(recorded.engine->impulseResponseCalls, calls);
    }
    EXPECT_EQ(outcomeTitle(FileOutcome::impulseResponseFailed), "IR load failed");
    EXPECT_EQ(outcomeMessage(FileOutcome::impulseResponseFailed), "Choose a valid WAV, AIFF or FLAC impulse response.");
}

// The real cabinet renders with the loaded file: from the next frame on after a load at rest, and after its
// 20 ms crossfade when a second file replaces it over running audio, the output is the direct sum over the
// file's samples and all the input before, through the product's two one-pole cuts.
TEST(CabinetResponseFile, TheCabinetConvolvesWithTheLoadedFile)
{
    ScratchFolder scratch;
    const auto processor = makeProcessor(53);
    // The same 20 Hz and 18 kHz cut points are given to referenceCabinet below; room is turned
    // off.
    setRaw(*processor, "lowcut", 20.0f);
    setRaw(*processor, "highcut", 18000.0f);
    setRaw(*processor, "room", 0.0f);
    processor->prepareToPlay(testRate, 512);

    constexpr int frames = 30000;
    // 24 blocks of 512, so the second load lands exactly on a block boundary.
    constexpr int secondLoad = 12288;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> left(frames);
    std::vector<float> right(frames);
    for (int i = 0; i < frames; ++i)
    {
        left[static_cast<std::size_t>(i)] = uniform(random);
        right[static_cast<std::size_t>(i)] = uniform(random);
    }

    // Processes [first, end) in blocks of up to 512 frames and copies each output back to the same
    // offsets.
    const auto render = [&](int first, int end, std::vector<float>& outLeft, std::vector<float>& outRight) {
        for (int start = first; start < end; start += 512)
        {
            const int n = std::min(512, end - start);
            juce::AudioBuffer<float> buffer(2, n);
            buffer.copyFrom(0, 0, left.data() + start, n);
            buffer.copyFrom(1, 0, right.data() + start, n);
            process(*processor, buffer);
            std::copy_n(buffer.getReadPointer(0), n, outLeft.begin() + start);
            std::copy_n(buffer.getReadPointer(1), n, outRight.begin() + start);
        }
    };
    std::vector<float> outLeft(frames);
    std::vector<float> outRight(frames);

    ASSERT_EQ(loadImpulseResponse(*processor,
                                  writeAudio(scratch.folder.getChildFile("first.wav"), Format::wav, testRate, 2, 700)),
              FileOutcome::done);
    // Copied now, because the second load replaces impulseResponse.
    const std::vector<float> first = processor->impulseResponse;
    render(0, secondLoad, outLeft, outRight);
    ASSERT_EQ(loadImpulseResponse(
                  *processor, writeAudio(scratch.folder.getChildFile("second.flac"), Format::flac, testRate, 1, 2048)),
              FileOutcome::done);
    const std::vector<float> second = processor->impulseResponse;
    render(secondLoad, frames, outLeft, outRight);

    using cabinettest::referenceCabinet;
    using cabinettest::relativeError;
    const auto untilSecond = [&](const std::vector<float>& x) {
        return std::vector<float>(x.begin(), x.begin() + secondLoad);
    };
    // Only the frames rendered before the second load are checked against the first response.
    EXPECT_LT(relativeError(untilSecond(outLeft), referenceCabinet(untilSecond(left), first, 20.0, 18000.0, testRate)),
              1.0e-5);
    EXPECT_LT(
        relativeError(untilSecond(outRight), referenceCabinet(untilSecond(right), first, 20.0, 18000.0, testRate)),
        1.0e-5);
    // The low cut's memory of the first response dies away within a few of its 8 ms time constants.
    const std::size_t settled = secondLoad + 960 + 4800;
    // Checks the whole signals against the second response, passing settled (12288 + 960 + 4800 =
    // 18048) to relativeError.
    EXPECT_LT(relativeError(outLeft, referenceCabinet(left, second, 20.0, 18000.0, testRate), settled), 1.0e-5);
    EXPECT_LT(relativeError(outRight, referenceCabinet(right, second, 20.0, 18000.0, testRate), settled), 1.0e-5);
}

TEST(ImpulseResponseReader, HeadersClaimingAbsurdValuesAreRefused)
{
    // A mono 16-bit WAV header written by hand: rate and frame count are ours to choose.
    const auto wav = [](juce::uint32 rate, juce::uint16 channels, juce::uint32 dataBytes, int actualBytes) {
        juce::MemoryOutputStream out;
        out.write("RIFF", 4);
        out.writeInt(static_cast<int>(36 + dataBytes));
        out.write("WAVEfmt ", 8);
        out.writeInt(16);
        out.writeShort(1);
        out.writeShort(static_cast<short>(channels));
        out.writeInt(static_cast<int>(rate));
        // Byte rate and block align follow from the 2-byte samples: 48000 * 1 * 2 = 96000 bytes
        // per second.
        out.writeInt(static_cast<int>(rate * channels * 2u));
        out.writeShort(static_cast<short>(channels * 2));
        out.writeShort(16);
        out.write("data", 4);
        out.writeInt(static_cast<int>(dataBytes));
        for (int i = 0; i < actualBytes; ++i)
            out.writeByte(static_cast<char>(i & 0x3f));
        // The stream keeps its own copy because out is destroyed when the lambda returns.
        return std::make_unique<juce::MemoryInputStream>(out.getMemoryBlock(), true);
    };
    EXPECT_TRUE(readImpulseResponse(wav(48000, 1, 200, 200), 48000.0).has_value());
    EXPECT_FALSE(readImpulseResponse(wav(48000, 1, 2000000000, 200), 48000.0).has_value()); // absurd length
    EXPECT_FALSE(readImpulseResponse(wav(0, 1, 200, 200), 48000.0).has_value());            // no rate
    EXPECT_FALSE(readImpulseResponse(wav(48000, 60000, 200, 200), 48000.0).has_value());    // absurd channels
    // 100 frames at 1 Hz read at 48 kHz would become 4,800,000 samples, so the result stops at the
    // 2048 cap.
    const auto slow = readImpulseResponse(wav(1, 1, 200, 200), 48000.0);                    // 1 Hz: capped length
    ASSERT_TRUE(slow.has_value());
    EXPECT_EQ(slow->size(), 2048u);
}

TEST(ImpulseResponseReader, DamagedChunkChainsAreRefusedPromptly)
{
    // Found by fuzzing: an AIFF chunk pointing backwards kept JUCE's reader going round for ever, an AIFF
    // comment count far beyond its chunk kept it busy, an AIFF frame of no bytes divided by zero, and a WAV
    // channel mask beyond JUCE's channel types, and WAV iXML chunks of broken UTF-8 and of broken XML.
    for (const char* name : { "ir-aiff-chunk-loop.aiff", "ir-wav-channel-mask.wav", "ir-aiff-comment-count.aiff",
                              "ir-aiff-zero-frame-size.aiff", "ir-wav-broken-ixml.wav", "ir-wav-malformed-ixml.wav" })
    {
        juce::MemoryBlock bytes;
        // HALVO_FUZZ_REGRESSIONS names the folder of stored files; a missing file fails the test
        // with its name.
        ASSERT_TRUE(juce::File(HALVO_FUZZ_REGRESSIONS).getChildFile(name).loadFileAsData(bytes)) << name;
        // No copy is made; bytes outlives the stream, which is used only within this statement.
        EXPECT_FALSE(readImpulseResponse(std::make_unique<juce::MemoryInputStream>(bytes, false), 48000.0).has_value())
            << name;
    }
}

// The bytes of file with extra chunks placed right after its 12-byte header, and the container length fixed.
juce::MemoryBlock withChunksInFront(const juce::File& file, const juce::MemoryBlock& chunks, bool bigEndian)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE(file.loadFileAsData(bytes));
    // Offset 12 is just past the container id, its length field and the form type, where the first
    // chunk starts.
    bytes.insert(chunks.getData(), chunks.getSize(), 12);
    const auto length = static_cast<juce::uint32>(bytes.getSize() - 8);
    // The length field counts everything after its own 8 bytes, written big-endian for AIFF and
    // little-endian for WAV; a 1000-byte file plus 40 bytes of chunks stores 1032.
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>(length >> (bigEndian ? 24 - 8 * i : 8 * i));
    return bytes;
}

juce::MemoryBlock chunk(const char* id, const juce::MemoryBlock& body, bool bigEndian)
{
    juce::MemoryOutputStream out;
    out.write(id, 4);
    if (bigEndian)
        out.writeIntBigEndian(static_cast<int>(body.getSize()));
    else
        out.writeInt(static_cast<int>(body.getSize()));
    out.write(body.getData(), body.getSize());
    // An odd body gets one pad byte so the next chunk starts at an even offset; the stored size
    // excludes the pad.
    if (body.getSize() & 1)
        out.writeByte(0);
    return out.getMemoryBlock();
}

TEST(ImpulseResponseReader, MetadataChunksNeverReachTheReaders)
{
    // Lists, XML, markers and comments say nothing about the sound: damaged ones are passed over and the
    // samples read exactly as from the clean file.
    ScratchFolder scratch;
    // The length is given explicitly because the literal contains a zero byte that would otherwise
    // end it.
    const auto brokenXml = juce::MemoryBlock("<A>x&#x0&x&#x\0\xfd"
                                             "A",
                                             16);
    const auto hugeCount = juce::MemoryBlock("\xff\xff\0\0", 4);
    struct Case
    {
        const char* name;
        Format format;
        bool bigEndian;
        std::vector<juce::MemoryBlock> chunks;
    };
    const Case cases[] = {
        { "tagged.wav",
          Format::wav,
          false,
          { chunk("iXML", brokenXml, false), chunk("axml", brokenXml, false), chunk("LIST", hugeCount, false) } },
        { "tagged.aiff", Format::aiff, true, { chunk("MARK", hugeCount, true), chunk("COMT", hugeCount, true) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = writeAudio(scratch.folder.getChildFile(c.name), c.format, 48000.0, 2, 300);
        // The read through the file API is the reference; the tagged stream must give identical
        // samples.
        const auto clean = readImpulseResponseFile(file, 48000.0);
        ASSERT_TRUE(clean.has_value());
        juce::MemoryBlock extra;
        for (const auto& block : c.chunks)
            extra.append(block.getData(), block.getSize());
        const auto tagged = readImpulseResponse(
            std::make_unique<juce::MemoryInputStream>(withChunksInFront(file, extra, c.bigEndian), true), 48000.0);
        ASSERT_TRUE(tagged.has_value());
        EXPECT_EQ(*tagged, *clean);
    }
}

TEST(ImpulseResponseReader, AiffFramesBeyondTheSampleChunkAreRefused)
{
    ScratchFolder scratch;
    const auto file = writeAudio(scratch.folder.getChildFile("short.aiff"), Format::aiff, 48000.0, 1, 300);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    // The COMM chunk's frame count, raised past what the sample chunk holds.
    const auto* data = static_cast<const char*>(bytes.getData());
    // Offset 10 from the COMM id skips id (4), size (4) and channel count (2), landing on the high
    // byte of the big-endian frame count; setting it to 1 claims 16,777,216 + 300 frames.
    const auto comm = std::search(data, data + bytes.getSize(), "COMM", "COMM" + 4) - data;
    bytes[static_cast<size_t>(comm) + 10] = 1;
    EXPECT_FALSE(readImpulseResponse(std::make_unique<juce::MemoryInputStream>(bytes, false), 48000.0).has_value());
}

struct PresetFixture : ::testing::Test
{
    ScratchFolder scratch;
};

TEST_F(PresetFixture, SavingWritesAHalvopresetThatLoadsBack)
{
    auto processor = makeProcessor(38);
    setRaw(*processor, "timeL", 640.0f);
    // The .txt extension is replaced: only my.halvopreset exists afterwards.
    ASSERT_EQ(savePreset(*processor, scratch.folder.getChildFile("my.txt")), FileOutcome::done);
    const auto written = scratch.folder.getChildFile("my.halvopreset");
    ASSERT_TRUE(written.existsAsFile());
    EXPECT_FALSE(scratch.folder.getChildFile("my.txt").exists());
    EXPECT_EQ(scratch.folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles),
              1);

    auto other = makeProcessor(38);
    ASSERT_EQ(loadPreset(*other, written), FileOutcome::done);
    EXPECT_NEAR(other->parameters.getRawParameterValue("timeL")->load(), 640.0f, 1e-3f);
}

TEST_F(PresetFixture, PresetsOfAnotherProductOrNoPresetAreRefused)
{
    auto lumvex = makeProcessor(12);
    // A name without an extension gets .halvopreset appended.
    ASSERT_EQ(savePreset(*lumvex, scratch.folder.getChildFile("eq")), FileOutcome::done);
    auto veskaro = makeProcessor(38);
    EXPECT_EQ(loadPreset(*veskaro, scratch.folder.getChildFile("eq.halvopreset")), FileOutcome::wrongPreset);

    auto text = scratch.folder.getChildFile("text.halvopreset");
    text.replaceWithText("hello");
    EXPECT_EQ(loadPreset(*veskaro, text), FileOutcome::wrongPreset);
    // A missing file gives nothing, whereas unreadable content gives wrongPreset.
    EXPECT_EQ(loadPreset(*veskaro, scratch.folder.getChildFile("absent.halvopreset")), FileOutcome::nothing);
    EXPECT_EQ(outcomeTitle(FileOutcome::wrongPreset), "Wrong preset");
    EXPECT_EQ(outcomeMessage(FileOutcome::wrongPreset), "Choose a preset for this Halvo product.");
}

TEST_F(PresetFixture, MissingProductLoadsThroughTheHostButNotAsAPreset)
{
    auto processor = makeProcessor(38);
    setRaw(*processor, "width", 0.25f);
    auto tree = processor->parameters.copyState();
    // Without the product property, loadPreset refuses the state while setStateInformation accepts
    // it.
    tree.removeProperty("product", nullptr);
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary(*tree.createXml(), bytes);
    auto file = scratch.folder.getChildFile("anonymous.halvopreset");
    file.replaceWithData(bytes.getData(), bytes.getSize());

    auto viaPreset = makeProcessor(38);
    EXPECT_EQ(loadPreset(*viaPreset, file), FileOutcome::wrongPreset);
    // width stays at the value a new processor reports, 1.0, since the refused preset changed
    // nothing.
    EXPECT_EQ(viaPreset->parameters.getRawParameterValue("width")->load(), 1.0f);

    auto viaHost = makeProcessor(38);
    viaHost->setStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
    EXPECT_NEAR(viaHost->parameters.getRawParameterValue("width")->load(), 0.25f, 1e-6f);
}

// Saves into a read-only folder. Root may write anywhere, so the save runs in a child process that
// gives up root first; the child's exit code is the outcome.
FileOutcome saveAsUnprivileged(Processor& processor, const juce::File& chosen)
{
    // The child works on its own copy of the process, so the parent's processor and tallies stay
    // untouched.
    const pid_t child = fork();
    if (child == 0)
    {
        // The group is dropped before the user, since after setuid a non-root process can no
        // longer change its group; exit code 100 marks this failure.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        // _exit skips the copied process's atexit handlers and static destructors; only the low 8
        // bits of the outcome reach WEXITSTATUS.
        _exit(static_cast<int>(savePreset(processor, chosen)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 100) << "could not drop privileges";
    return static_cast<FileOutcome>(WEXITSTATUS(status));
}

TEST_F(PresetFixture, AFailedSaveReportsItAndLeavesTheOldPresetIntact)
{
    auto processor = makeProcessor(38);
    ASSERT_EQ(savePreset(*processor, scratch.folder.getChildFile("keep")), FileOutcome::done);
    const auto preset = scratch.folder.getChildFile("keep.halvopreset");
    juce::MemoryBlock before;
    preset.loadFileAsData(before);

    setRaw(*processor, "mix", 0.9f);
    // Mode 0555 forbids creating or replacing entries; 0755 is restored before the checks so the
    // folder can be cleaned up.
    ASSERT_EQ(chmod(scratch.folder.getFullPathName().toRawUTF8(), 0555), 0);
    EXPECT_EQ(saveAsUnprivileged(*processor, preset), FileOutcome::saveFailed);
    ASSERT_EQ(chmod(scratch.folder.getFullPathName().toRawUTF8(), 0755), 0);

    juce::MemoryBlock after;
    preset.loadFileAsData(after);
    EXPECT_EQ(after, before);
    // Exactly one entry means the failed save left no partial or temporary file beside the preset.
    EXPECT_EQ(scratch.folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

    // A target whose folder is a file fails for everyone.
    EXPECT_EQ(savePreset(*processor, preset.getChildFile("inside")), FileOutcome::saveFailed);
    EXPECT_EQ(outcomeTitle(FileOutcome::saveFailed), "Save failed");
    EXPECT_EQ(outcomeMessage(FileOutcome::saveFailed), "Cannot write this preset.");
}
} // namespace
} // namespace halvo::testing
