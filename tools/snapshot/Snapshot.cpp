#include "Snapshot.h"

#include "plugin/ProcessorFactory.h"
#include "tools/common/ProductArguments.h"
#include "ui/Editor.h"

#include <cmath>
#include <optional>

namespace halvo::snapshot
{
namespace
{
constexpr int designWidth = halvohardware::Editor::designWidth;
constexpr int narrowest = 200;
constexpr int widest = 4400;
constexpr double toneRate = 48000.0;
constexpr int toneBlock = 512;
constexpr double settlingSeconds = 0.5;
// Timer ticks that bring the eased reduction meter to within a thousandth of its target.
constexpr int settlingTicks = 40;

struct Options
{
    juce::String product;
    juce::String width = juce::String(designWidth);
    std::vector<std::pair<juce::String, juce::String>> settings;
    std::optional<juce::String> inputDb, outputDb, reductionDb;
    std::optional<juce::String> toneHz, toneDb;
    juce::String output;
};

struct Usage
{
    juce::String problem;
};

std::variant<Options, Usage> parse(const juce::StringArray& arguments)
{
    Options o;
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        const auto next = [&] { return arguments[++i]; };
        if (a.startsWith("--") && !hasValue)
            return Usage { a + " needs a value" };
        if (a == "--product")
            o.product = next();
        else if (a == "--width")
            o.width = next();
        else if (a == "--input-db")
            o.inputDb = next();
        else if (a == "--output-db")
            o.outputDb = next();
        else if (a == "--reduction-db")
            o.reductionDb = next();
        else if (a == "--analyser-tone")
            o.toneHz = next();
        else if (a == "--analyser-db")
            o.toneDb = next();
        else if (a == "--set")
        {
            const auto setting = next();
            if (!setting.containsChar('='))
                return Usage { "--set takes id=value, not '" + setting + "'" };
            o.settings.emplace_back(setting.upToFirstOccurrenceOf("=", false, false),
                                    setting.fromFirstOccurrenceOf("=", false, false));
        }
        else if (a.startsWith("--"))
            return Usage { "unknown option " + a };
        else if (o.output.isEmpty())
            o.output = a;
        else
            return Usage { "one output file only, not also '" + a + "'" };
    }
    if (o.product.isEmpty())
        return Usage { "say which product: --product N|NAME" };
    if (o.output.isEmpty())
        return Usage { "say where the PNG goes" };
    if (o.toneDb && !o.toneHz)
        return Usage { "--analyser-db sets the level of --analyser-tone, which is missing" };
    return o;
}

// A level in dB from the command line, or why it is not one.
std::optional<juce::String> readLevel(const std::optional<juce::String>& text, const char* name, float& level)
{
    if (!text)
        return std::nullopt;
    const auto value = tools::number(*text);
    if (!value)
        return juce::String(name) + " '" + *text + "' is not a number";
    level = static_cast<float>(*value);
    return std::nullopt;
}

float amplitudeOf(float db)
{
    return db > -90.0f ? std::pow(10.0f, db / 20.0f) : 0.0f;
}
} // namespace

void playTone(Processor& processor, double frequency, float levelDb)
{
    processor.prepareToPlay(toneRate, toneBlock);
    juce::AudioBuffer<float> buffer(2, toneBlock);
    juce::MidiBuffer midi;
    const float amplitude = amplitudeOf(levelDb);
    const double step = juce::MathConstants<double>::twoPi * frequency / toneRate;
    double phase = 0.0;
    const auto play = [&](int frames) {
        for (int done = 0; done < frames; done += toneBlock)
        {
            for (int i = 0; i < toneBlock; ++i, phase += step)
                buffer.setSample(0, i, amplitude * static_cast<float>(std::sin(phase)));
            buffer.copyFrom(1, 0, buffer, 0, 0, toneBlock);
            processor.processBlock(buffer, midi);
        }
    };
    play(static_cast<int>(settlingSeconds * toneRate));
    auto* fifo = processor.analyserFifo();
    if (fifo == nullptr)
        return;
    std::vector<AnalyserFifo::Frame> settling(AnalyserFifo::capacity);
    fifo->pop(settling.data(), AnalyserFifo::capacity);
    play(static_cast<int>(AnalyserFifo::capacity));
}

void publishMeters(Processor& processor, const Meters& meters)
{
    const float amplitude = amplitudeOf(meters.outputDb);
    processor.inputLevel = amplitudeOf(meters.inputDb);
    processor.outputLevel = amplitude;
    processor.reductionLevel = meters.reductionDb;
    const auto size = processor.waveform.size();
    for (std::size_t i = 0; i < size; ++i)
        processor.waveform[i] =
            amplitude
            * std::sin(juce::MathConstants<float>::twoPi * 3.0f * static_cast<float>(i) / static_cast<float>(size));
    processor.waveformWriteIndex = 0;
}

juce::Image renderEditor(Processor& processor, int width)
{
    halvohardware::Editor editor(processor);
    editor.stopTimer();
    for (int tick = 0; tick < settlingTicks; ++tick)
        editor.timerCallback();
    return editor.createComponentSnapshot(editor.getLocalBounds(), true, static_cast<float>(width) / designWidth);
}

int runCommand(const juce::StringArray& arguments, std::ostream& out, std::ostream& err)
{
    const auto parsed = parse(arguments);
    if (const auto* usage = std::get_if<Usage>(&parsed))
    {
        err << "halvo-snapshot: " << usage->problem << '\n';
        return 2;
    }
    const auto& o = std::get<Options>(parsed);
    const auto fail = [&err](const juce::String& problem) {
        err << "halvo-snapshot: " << problem << '\n';
        return 1;
    };

    const auto found = tools::findProduct(o.product);
    if (const auto* problem = std::get_if<juce::String>(&found))
        return fail(*problem);
    const auto width = tools::number(o.width);
    if (!width || *width != std::floor(*width) || *width < narrowest || *width > widest)
        return fail("width '" + o.width + "' is not a whole number from " + juce::String(narrowest) + " to "
                    + juce::String(widest));

    auto processor = makeProcessor(std::get<int>(found));
    for (const auto& [id, text] : o.settings)
        if (const auto problem = tools::setParameter(*processor, id, text))
            return fail(*problem);
    Meters meters;
    for (const auto& problem :
         { readLevel(o.inputDb, "--input-db", meters.inputDb), readLevel(o.outputDb, "--output-db", meters.outputDb),
           readLevel(o.reductionDb, "--reduction-db", meters.reductionDb) })
        if (problem)
            return fail(*problem);
    if (o.toneHz)
    {
        const auto frequency = tools::number(*o.toneHz);
        if (!frequency || *frequency < 20.0 || *frequency > 20000.0)
            return fail("--analyser-tone '" + *o.toneHz + "' is not a frequency from 20 to 20000 Hz");
        float toneDb = -12.0f;
        if (const auto problem = readLevel(o.toneDb, "--analyser-db", toneDb))
            return fail(*problem);
        if (toneDb > 0.0f)
            return fail("--analyser-db '" + *o.toneDb + "' is above 0 dBFS");
        playTone(*processor, *frequency, toneDb);
    }
    publishMeters(*processor, meters);

    const auto image = renderEditor(*processor, static_cast<int>(*width));
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile(o.output);
    // Written beside the target and moved over it, so a failed write leaves no broken PNG behind.
    juce::TemporaryFile temporary(target);
    {
        auto stream = temporary.getFile().createOutputStream();
        juce::PNGImageFormat png;
        if (stream == nullptr || !png.writeImageToStream(image, *stream)
            || (stream->flush(), stream->getStatus().failed()))
            return fail("cannot write " + target.getFullPathName());
    }
    if (!temporary.overwriteTargetFileWithTemporary())
        return fail("cannot write " + target.getFullPathName());
    out << target.getFullPathName() << ": " << image.getWidth() << " x " << image.getHeight() << '\n';
    return 0;
}
} // namespace halvo::snapshot
