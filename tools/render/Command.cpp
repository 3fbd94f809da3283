#include "Command.h"

#include "RemoveOnSignal.h"
#include "Render.h"
#include "catalog/Catalog.h"
#include "plugin/FileActions.h"
#include "plugin/ProcessorFactory.h"
#include "tools/common/ProductArguments.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <optional>
#include <sstream>
#include <variant>

namespace halvo::render
{
namespace
{
using duzazederu::ProductDescriptor;

using tools::number;

// A failure: the exit code and the one line that explains it.
struct Failure
{
    int code;
    std::string message;
};

Failure badInput(const juce::String& message)
{
    return { 1, message.toStdString() };
}
Failure badUsage(const juce::String& message)
{
    return { 2, message.toStdString() };
}

struct Options
{
    bool list = false;
    bool bypass = false;
    bool quiet = false;
    juce::String product;
    std::vector<std::pair<juce::String, juce::String>> settings;
    juce::String preset, impulseResponse, midi, tail = "auto", rate, block = "512", length, format;
    juce::StringArray files;
};

std::variant<Options, Failure> parse(const juce::StringArray& arguments)
{
    Options o;
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& a = arguments[i];
        const auto value = [&](juce::String& into) -> bool {
            if (i + 1 >= arguments.size())
                return false;
            into = arguments[++i];
            return true;
        };
        juce::String setting;
        bool ok = true;
        if (a == "--list")
            o.list = true;
        else if (a == "--bypass")
            o.bypass = true;
        else if (a == "--quiet")
            o.quiet = true;
        else if (a == "--product")
            ok = value(o.product);
        else if (a == "--preset")
            ok = value(o.preset);
        else if (a == "--ir")
            ok = value(o.impulseResponse);
        else if (a == "--midi")
            ok = value(o.midi);
        else if (a == "--tail")
            ok = value(o.tail);
        else if (a == "--rate")
            ok = value(o.rate);
        else if (a == "--block")
            ok = value(o.block);
        else if (a == "--length")
            ok = value(o.length);
        else if (a == "--format")
            ok = value(o.format);
        else if (a == "--set")
        {
            ok = value(setting);
            if (ok && !setting.containsChar('='))
                return badUsage("--set takes id=value, not '" + setting + "'");
            o.settings.emplace_back(setting.upToFirstOccurrenceOf("=", false, false),
                                    setting.fromFirstOccurrenceOf("=", false, false));
        }
        else if (a.startsWith("--"))
            return badUsage("unknown option " + a);
        else
            o.files.add(a);
        if (!ok)
            return badUsage(a + " needs a value");
    }
    return o;
}

void listCatalog(std::ostream& out)
{
    for (const auto& product : duzazederu::catalog::products)
        out << std::setw(2) << product.id << "  " << std::left << std::setw(10) << product.name << ' ' << std::setw(10)
            << duzazederu::familyName(product.traits.family) << ' ' << product.tagline << std::right << '\n';
}

void listParameters(const ProductDescriptor& d, std::ostream& out)
{
    out << d.name << " - " << d.tagline << '\n';
    for (int i = 0; i < d.parameterCount; ++i)
    {
        const auto& p = d.parameters[i];
        out << "  " << std::left << std::setw(16) << p.id << std::setw(24) << p.name << std::right << p.minimum
            << " to " << p.maximum << ", default " << p.defaultValue << (p.unit[0] != '\0' ? " " : "") << p.unit
            << '\n';
    }
}

// The preset first, then the explicit settings and bypass over it, whatever their order on the command line.
std::optional<Failure> applySettings(Processor& processor, const Options& o)
{
    if (o.preset.isNotEmpty())
    {
        const juce::File preset = juce::File::getCurrentWorkingDirectory().getChildFile(o.preset);
        const auto outcome = loadPreset(processor, preset);
        if (outcome == FileOutcome::nothing)
            return badInput("cannot read preset " + o.preset);
        if (outcome != FileOutcome::done)
            return badInput(o.preset + ": " + outcomeMessage(outcome));
    }
    for (const auto& [id, text] : o.settings)
        if (const auto problem = tools::setParameter(processor, id, text))
            return badInput(*problem);
    if (o.bypass)
        processor.parameters.getParameter("bypass")->setValueNotifyingHost(1.0f);
    return std::nullopt;
}

struct OutputFormat
{
    std::unique_ptr<juce::AudioFormat> format;
    int bits;
};

std::variant<OutputFormat, Failure> chooseFormat(const juce::String& requested, const juce::String& inputFormat,
                                                 int inputBits, bool inputIsFloat, const juce::File& output)
{
    juce::String kind = requested;
    if (kind.isEmpty())
    {
        const auto extension = output.getFileExtension().toLowerCase();
        if (inputFormat == "FLAC file" || (inputFormat.isEmpty() && extension == ".flac"))
            kind = "flac";
        else if (inputFormat == "AIFF file" || (inputFormat.isEmpty() && (extension == ".aif" || extension == ".aiff")))
            kind = "aiff";
        else
            kind = "wav";
    }
    const int bits = inputBits > 0 ? inputBits : 24;
    if (kind == "wav24")
        return OutputFormat { std::make_unique<juce::WavAudioFormat>(), 24 };
    if (kind == "wav32f")
        return OutputFormat { std::make_unique<juce::WavAudioFormat>(), 32 };
    if (kind == "flac24")
        return OutputFormat { std::make_unique<juce::FlacAudioFormat>(), 24 };
    if (kind == "wav")
        return OutputFormat { std::make_unique<juce::WavAudioFormat>(), inputIsFloat ? 32 : bits };
    if (kind == "aiff")
        return OutputFormat { std::make_unique<juce::AiffAudioFormat>(), inputIsFloat ? 24 : bits };
    if (kind == "flac")
        return OutputFormat { std::make_unique<juce::FlacAudioFormat>(), std::min(bits, 24) };
    return badUsage("unknown --format " + requested + " (use wav24, wav32f or flac24)");
}

// The output is written beside the target and moved into place once complete, so a failed render or write,
// or a signal that stops the program, leaves nothing behind. It is opened before rendering, so an unwritable
// path fails at once.
struct PendingOutput
{
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<RemoveOnSignal> removedOnSignal;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    OutputBlocks sink()
    {
        return [this](const juce::AudioBuffer<float>& block, int offset, int length) {
            return writer->writeFromAudioSampleBuffer(block, offset, length);
        };
    }
};

std::variant<PendingOutput, Failure> openOutput(const juce::File& target, OutputFormat& chosen, int channels,
                                                double rate)
{
    PendingOutput pending { target, std::make_unique<juce::TemporaryFile>(target, juce::TemporaryFile::useHiddenFile),
                            nullptr, nullptr };
    pending.removedOnSignal = std::make_unique<RemoveOnSignal>(pending.temporary->getFile());
    auto stream = pending.temporary->getFile().createOutputStream();
    if (stream == nullptr)
        return badInput("cannot write " + target.getFullPathName());
    pending.writer.reset(
        chosen.format->createWriterFor(stream.get(), rate, static_cast<unsigned int>(channels), chosen.bits, {}, 0));
    if (pending.writer == nullptr)
        return badInput("cannot write " + juce::String(chosen.bits) + "-bit " + chosen.format->getFormatName() + " at "
                        + juce::String(rate) + " Hz");
    stream.release();
    return pending;
}

std::optional<Failure> finishOutput(PendingOutput& pending, bool rendered)
{
    const bool written = rendered && pending.writer->flush();
    pending.writer.reset();
    if (!written || !pending.temporary->overwriteTargetFileWithTemporary())
        return badInput("cannot write " + pending.target.getFullPathName());
    return std::nullopt;
}

// A progress bar on one line of err, for renders of more than a second of audio.
ProgressCallback progressBar(std::ostream& err, bool quiet, juce::int64 frames, double rate)
{
    if (quiet || static_cast<double>(frames) <= rate)
        return {};
    const auto started = std::chrono::steady_clock::now();
    return [&err, rate, started, shown = -1](juce::int64 done, juce::int64 total) mutable {
        const int percent = static_cast<int>(100 * done / std::max<juce::int64>(total, 1));
        if (percent == shown)
            return;
        shown = percent;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const int filled = percent / 5;
        err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
            << std::string(static_cast<std::size_t>(20 - filled), ' ') << "] " << std::setw(3) << percent << "%  "
            << std::fixed << std::setprecision(1) << (elapsed > 0 ? static_cast<double>(done) / rate / elapsed : 0.0)
            << "x real time" << std::defaultfloat;
        if (done >= total)
            err << '\n';
        err.flush();
    };
}

// The longest tail and the longest instrument render: an hour.
constexpr double longestSeconds = 3600.0;

// Auto takes the product's tail for its settings; an endless one, or one beyond an hour, renders an hour.
std::variant<juce::int64, Failure> tailFrames(const Options& o, const Processor& processor, double rate)
{
    double seconds = std::min(processor.getTailLengthSeconds(), longestSeconds);
    if (o.tail != "auto")
    {
        const auto value = number(o.tail);
        if (!value || *value < 0 || *value > longestSeconds)
            return badInput("--tail takes seconds from 0 to 3600 or auto, not '" + o.tail + "'");
        seconds = *value;
    }
    return static_cast<juce::int64>(std::llround(seconds * rate));
}

// A folder where the output file should go is refused before anything is rendered.
std::optional<Failure> checkOutputPath(const juce::File& output, const juce::String& asGiven)
{
    if (output.isDirectory())
        return badInput("cannot write " + asGiven + ": it is a folder");
    return std::nullopt;
}

std::optional<Failure> renderEffectFile(const Options& o, Processor& processor, std::ostream& err)
{
    if (o.files.size() != 2)
        return badUsage("effects take an input and an output file");
    if (o.midi.isNotEmpty() || o.length.isNotEmpty())
        return badUsage("--midi and --length are for instruments");
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File inputFile = cwd.getChildFile(o.files[0]);
    const juce::File outputFile = cwd.getChildFile(o.files[1]);
    if (!inputFile.existsAsFile())
        return badInput("cannot read " + o.files[0] + ": no such file");
    if (const auto failure = checkOutputPath(outputFile, o.files[1]))
        return failure;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(inputFile));
    if (reader == nullptr)
        return badInput("cannot read " + o.files[0] + ": not a WAV, AIFF or FLAC file");
    if (reader->numChannels < 1 || reader->numChannels > 2)
        return badInput(o.files[0] + " has " + juce::String(reader->numChannels)
                        + " channels; only mono and stereo are supported");
    const double rate = reader->sampleRate;
    if (!(rate >= 8000.0 && rate <= 384000.0) || reader->lengthInSamples < 0
        || reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
        return badInput("cannot read " + o.files[0] + ": unsupported rate or length");
    if (reader->lengthInSamples == 0)
        return badInput("cannot read " + o.files[0] + ": it holds no audio");
    if (o.rate.isNotEmpty() && number(o.rate) != rate)
        return badUsage("effects render at the input's rate (" + juce::String(rate) + " Hz); drop --rate");
    const auto channels = static_cast<int>(reader->numChannels);
    const juce::int64 frames = reader->lengthInSamples;

    const auto block = number(o.block);
    if (!block || *block < 1 || *block > 65536 || *block != std::floor(*block))
        return badInput("--block takes a whole number of frames from 1 to 65536");
    const auto tail = tailFrames(o, processor, rate);
    if (const auto* failure = std::get_if<Failure>(&tail))
        return *failure;

    auto format = chooseFormat(o.format, reader->getFormatName(), static_cast<int>(reader->bitsPerSample),
                               reader->usesFloatingPointData, outputFile);
    if (const auto* failure = std::get_if<Failure>(&format))
        return *failure;

    auto pending = openOutput(outputFile, std::get<OutputFormat>(format), channels, rate);
    if (const auto* failure = std::get_if<Failure>(&pending))
        return *failure;

    processor.prepareToPlay(rate, static_cast<int>(*block));
    if (o.impulseResponse.isNotEmpty())
    {
        if (!processor.traits.cabinetResponse)
            return badUsage(tools::impulseResponseIsNotFor());
        if (loadImpulseResponse(processor, cwd.getChildFile(o.impulseResponse)) != FileOutcome::done)
            return badInput(o.impulseResponse + ": " + outcomeMessage(FileOutcome::impulseResponseFailed));
    }
    bool readable = true;
    const auto read = [&](juce::AudioBuffer<float>& into, juce::int64 start) {
        readable = reader->read(&into, 0, into.getNumSamples(), start, true, true);
        return readable;
    };
    auto& output = std::get<PendingOutput>(pending);
    const auto total = frames + std::get<juce::int64>(tail);
    const bool rendered =
        renderEffect(processor, channels, frames, std::get<juce::int64>(tail), static_cast<int>(*block), read,
                     output.sink(), progressBar(err, o.quiet, total, rate));
    if (!readable)
        return badInput("cannot read " + o.files[0] + ": the audio data is damaged");
    return finishOutput(output, rendered);
}

std::optional<Failure> renderInstrumentFile(const Options& o, Processor& processor, std::ostream& err)
{
    if (o.files.size() != 1)
        return badUsage("instruments take one output file (and --midi)");
    if (o.midi.isEmpty())
        return badUsage("instruments need --midi file.mid");
    if (o.impulseResponse.isNotEmpty())
        return badUsage(tools::impulseResponseIsNotFor());
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File outputFile = cwd.getChildFile(o.files[0]);
    if (const auto failure = checkOutputPath(outputFile, o.files[0]))
        return failure;

    const auto rate = o.rate.isEmpty() ? std::optional<double>(48000.0) : number(o.rate);
    if (!rate || *rate < 8000.0 || *rate > 384000.0)
        return badInput("--rate takes a sample rate from 8000 to 384000 Hz");
    const auto block = number(o.block);
    if (!block || *block < 1 || *block > 65536 || *block != std::floor(*block))
        return badInput("--block takes a whole number of frames from 1 to 65536");

    const auto loaded = loadMidiSequence(cwd.getChildFile(o.midi));
    if (!loaded)
        return badInput("cannot read " + o.midi + ": not a Standard MIDI File");
    const auto& events = *loaded;

    juce::int64 total = 0;
    if (o.length.isNotEmpty())
    {
        const auto seconds = number(o.length);
        if (!seconds || *seconds <= 0 || *seconds > longestSeconds)
            return badInput("--length takes seconds, more than 0 and at most 3600");
        total = static_cast<juce::int64>(std::llround(*seconds * *rate));
    }
    else
    {
        const auto tail = tailFrames(o, processor, *rate);
        if (const auto* failure = std::get_if<Failure>(&tail))
            return *failure;
        total = static_cast<juce::int64>(std::llround(events.getEndTime() * *rate)) + std::get<juce::int64>(tail);
    }
    total = std::max<juce::int64>(total, 1);

    auto format = chooseFormat(o.format, {}, 0, false, outputFile);
    if (const auto* failure = std::get_if<Failure>(&format))
        return *failure;

    auto pending = openOutput(outputFile, std::get<OutputFormat>(format), 2, *rate);
    if (const auto* failure = std::get_if<Failure>(&pending))
        return *failure;

    processor.prepareToPlay(*rate, static_cast<int>(*block));
    auto& output = std::get<PendingOutput>(pending);
    const bool rendered = renderInstrument(processor, events, *rate, static_cast<int>(*block), total, output.sink(),
                                           progressBar(err, o.quiet, total, *rate));
    return finishOutput(output, rendered);
}

std::optional<Failure> run(const Options& o, std::ostream& out, std::ostream& err)
{
    if (o.list && o.product.isEmpty())
    {
        listCatalog(out);
        return std::nullopt;
    }
    if (o.product.isEmpty())
        return badUsage("say which product: --product N|NAME (see --list)");
    const auto found = tools::findProduct(o.product);
    if (const auto* problem = std::get_if<juce::String>(&found))
        return badInput(*problem);
    const int id = std::get<int>(found);

    auto processor = makeProcessor(id);
    if (o.list)
    {
        listParameters(processor->descriptor, out);
        return std::nullopt;
    }
    if (const auto failure = applySettings(*processor, o))
        return failure;
    return processor->traits.midiInput ? renderInstrumentFile(o, *processor, err)
                                       : renderEffectFile(o, *processor, err);
}
} // namespace

int runCommand(const juce::StringArray& arguments, std::ostream& out, std::ostream& err)
{
    const auto parsed = parse(arguments);
    std::optional<Failure> failure;
    if (const auto* f = std::get_if<Failure>(&parsed))
        failure = *f;
    else
        failure = run(std::get<Options>(parsed), out, err);
    if (!failure)
        return 0;
    err << "halvo-render: " << failure->message << '\n';
    return failure->code;
}
} // namespace halvo::render
