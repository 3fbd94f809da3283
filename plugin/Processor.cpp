#include "Processor.h"

#include "ImpulseResponse.h"
#include "ParameterLayout.h"
#include "StateXml.h"
#include "ui/Editor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvo
{
namespace
{
constexpr float smoothingTimeSeconds = 0.015f;
// The engine runs over spans of at most this many frames, held in buffers on the stack.
constexpr int spanFrames = 64;

// One step of the one-pole y += (target - y) * c. Near the target the float step rounds to nothing
// and y would stall a few hundred steps of its last digit short of it (an echo a sample early, a mix
// that never reaches 1); from there it takes the target itself.
inline float smoothTowards(float y, float target, float coefficient) noexcept
{
    const float next = y + (target - y) * coefficient;
    return next == y ? target : next;
}

// |x| for the input meter, which passes over NaN; 0 never raises a peak.
inline float magnitudeOrZero(float x) noexcept
{
    return x == x ? std::abs(x) : 0.0f;
}

// NaN and anything beyond the largest float become silence.
inline float guardOutput(float x) noexcept
{
    return std::abs(x) <= std::numeric_limits<float>::max() ? x : 0.0f;
}
} // namespace

// Products that play notes have no audio input.
juce::AudioProcessor::BusesProperties Processor::busesFor(const duzazederu::Traits& productTraits)
{
    BusesProperties buses;
    if (!productTraits.midiInput)
        buses = buses.withInput("Input", juce::AudioChannelSet::stereo(), true);
    return buses.withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

Processor::Processor(std::int32_t id) : Processor(id, makeEngine(id)) {}

Processor::Processor(std::int32_t id, std::unique_ptr<Engine> productEngine)
    : juce::AudioProcessor(busesFor(duzazederu::traitsOf(id))),
      catalogId(id),
      descriptor(duzazederu::buildProductDescriptor(id)),
      traits(duzazederu::traitsOf(id)),
      engine(std::move(productEngine)),
      parameters(*this, nullptr, "HalvoState", createParameterLayout(descriptor))
{
    for (int i = 0; i < descriptor.parameterCount; ++i)
        rawValues[static_cast<std::size_t>(i)] = parameters.getRawParameterValue(descriptor.parameters[i].id);
    bypassValue = parameters.getRawParameterValue("bypass");
}

Processor::~Processor() = default;

const juce::String Processor::getName() const
{
    return juce::String("Halvo ") + descriptor.name;
}

void Processor::prepareToPlay(double sampleRate, int maximumBlockSize)
{
    currentSampleRate = sampleRate;
    analyser.analyserSampleRate.exchange(sampleRate);
    engine->prepare(sampleRate, maximumBlockSize);
    // The stored response follows every rate change, always resampled from the stored copy.
    if (traits.cabinetResponse && !impulseResponse.empty())
        engine->setImpulseResponse(resampleImpulseResponse(impulseResponse, impulseResponseRate, sampleRate));

    engineLatency = engine->latencySamples();
    setLatencySamples(engineLatency);
    const auto lineLength = static_cast<std::size_t>(std::max(engineLatency + 1, 1));
    for (auto& line : dryDelay)
        line.assign(lineLength, 0.0f);
    dryDelayWriteIndex = 0;

    for (int i = 0; i < descriptor.parameterCount; ++i)
        smoothedValues[static_cast<std::size_t>(i)] = rawValues[static_cast<std::size_t>(i)]->load();
    smoothingCoefficient = static_cast<float>(1.0 - std::exp(-1.0 / (smoothingTimeSeconds * sampleRate)));
    wetAmount = bypassValue->load() > 0.5f ? 0.0f : 1.0f;

    heldNotes.fill(false);
    sustainedNotes.fill(false);
    sustainDown = false;
    engine->allNotesOff();
    keyboardState.reset();
}

void Processor::releaseResources()
{
    engine->allNotesOff();
}

void Processor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    run(buffer, midi, false);
}

void Processor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    run(buffer, midi, true);
}

void Processor::run(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassFlag)
{
    const juce::ScopedNoDenormals noDenormals;
    const int channels = buffer.getNumChannels();
    if (channels <= 0)
        return;

    const int n = buffer.getNumSamples();
    if (traits.midiInput)
    {
        buffer.clear();
        keyboardState.processNextMidiBuffer(midi, 0, n, true);
    }

    float* left = buffer.getWritePointer(0);
    float* right = channels >= 2 ? buffer.getWritePointer(1) : nullptr;

    const bool bypassed = bypassFlag || bypassValue->load() > 0.5f;
    const float targetWet = bypassed ? 0.0f : 1.0f;

    const int count = descriptor.parameterCount;
    std::array<float, duzazederu::maxParameters> targets {};
    for (int j = 0; j < count; ++j)
        targets[static_cast<std::size_t>(j)] = rawValues[static_cast<std::size_t>(j)]->load(std::memory_order_relaxed);
    // Smoothing runs over whole groups of eight slots so that it vectorises; the unused slots hold 0.
    // Values that have arrived stay put, so a block that starts settled needs no smoothing at all.
    const auto smoothedCount = static_cast<std::size_t>((count + 7) & ~7);
    const bool settled = std::equal(targets.begin(), targets.begin() + count, smoothedValues.begin());

    // The engine's latency only changes when it is prepared, so one read per block is enough.
    const bool alignDry = engine->latencySamples() != 0 && !dryDelay[0].empty();
    const auto lineLength = static_cast<std::uint32_t>(dryDelay[0].size());
    float* dryLeft = dryDelay[0].data();
    float* dryRight = dryDelay[1].data();
    const bool pushAnalyser = traits.equaliserView;
    const bool instrument = traits.midiInput;

    auto event = midi.cbegin();
    const auto events = midi.cend();

    float inputPeak = 0.0f;
    float outputPeak = 0.0f;
    for (int start = 0; start < n;)
    {
        // A span ends before the next MIDI event, so every event lands on its own frame.
        if (instrument)
            for (; event != events && (*event).samplePosition <= start; ++event)
                handleMidi((*event).data, (*event).numBytes);
        int frames = std::min(spanFrames, n - start);
        if (instrument && event != events)
            frames = std::min(frames, (*event).samplePosition - start);

        // The engine works on copies, so a mono output still gets a stereo pair. The dry pair is the input
        // itself, or the input delayed by the engine's latency.
        const float* inLeft = left + start;
        const float* inRight = right != nullptr ? right + start : inLeft;
        std::array<float, spanFrames> wetLeft;
        std::array<float, spanFrames> wetRight;
        std::copy(inLeft, inLeft + frames, wetLeft.begin());
        std::copy(inRight, inRight + frames, wetRight.begin());
        for (int i = 0; i < frames; ++i)
            inputPeak = std::max(inputPeak, std::max(magnitudeOrZero(inLeft[i]), magnitudeOrZero(inRight[i])));

        std::array<float, spanFrames> delayedLeft;
        std::array<float, spanFrames> delayedRight;
        const float* dryLeftSpan = inLeft;
        const float* dryRightSpan = inRight;
        if (alignDry)
        {
            for (int i = 0; i < frames; ++i)
            {
                const auto k = static_cast<std::size_t>(i);
                dryLeft[dryDelayWriteIndex] = inLeft[i];
                dryRight[dryDelayWriteIndex] = inRight[i];
                dryDelayWriteIndex = dryDelayWriteIndex + 1 == lineLength ? 0 : dryDelayWriteIndex + 1;
                delayedLeft[k] = dryLeft[dryDelayWriteIndex];
                delayedRight[k] = dryRight[dryDelayWriteIndex];
            }
            dryLeftSpan = delayedLeft.data();
            dryRightSpan = delayedRight.data();
        }

        // Settled values hold for the whole span; moving ones take a step before every frame.
        if (settled)
            engine->processBlock(wetLeft.data(), wetRight.data(), frames, smoothedValues.data());
        else
            for (int i = 0; i < frames; ++i)
            {
                for (std::size_t j = 0; j < smoothedCount; ++j)
                    smoothedValues[j] = smoothTowards(smoothedValues[j], targets[j], smoothingCoefficient);
                engine->processBlock(wetLeft.data() + i, wetRight.data() + i, 1, smoothedValues.data());
            }

        // The bypass crossfade; once it has arrived the amount holds and needs no step.
        std::array<float, spanFrames> outLeft;
        std::array<float, spanFrames> outRight;
        const bool crossfading = wetAmount != targetWet;
        for (int i = 0; i < frames; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            if (crossfading)
                wetAmount = smoothTowards(wetAmount, targetWet, smoothingCoefficient);
            outLeft[k] = guardOutput(dryLeftSpan[i] + (wetLeft[k] - dryLeftSpan[i]) * wetAmount);
            outRight[k] = guardOutput(dryRightSpan[i] + (wetRight[k] - dryRightSpan[i]) * wetAmount);
            outputPeak = std::max(outputPeak, std::max(std::abs(outLeft[k]), std::abs(outRight[k])));
        }
        std::copy(outLeft.begin(), outLeft.begin() + frames, left + start);
        if (right != nullptr)
            std::copy(outRight.begin(), outRight.begin() + frames, right + start);

        if (pushAnalyser)
            for (int i = 0; i < frames; ++i)
            {
                const auto k = static_cast<std::size_t>(i);
                const auto written = analyser.analyserWriteCount.load(std::memory_order_relaxed);
                if (written - analyser.analyserReadCount.load(std::memory_order_acquire) <= AnalyserBlock::capacity - 1)
                {
                    analyser.analyserFifo[written % AnalyserBlock::capacity] = { outLeft[k], outRight[k] };
                    analyser.analyserWriteCount.store(written + 1, std::memory_order_release);
                }
            }

        // Every eighth left sample, counted across blocks, goes to the waveform display.
        for (int i = static_cast<int>((waveformDecimationFactor - 1 - waveformDecimation % waveformDecimationFactor));
             i < frames; i += static_cast<int>(waveformDecimationFactor))
        {
            const auto index = waveformWriteIndex.load(std::memory_order_relaxed);
            waveform[index % waveformSize].store(outLeft[static_cast<std::size_t>(i)], std::memory_order_relaxed);
            waveformWriteIndex.store(index + 1, std::memory_order_relaxed);
        }
        waveformDecimation += static_cast<std::uint32_t>(frames);
        start += frames;
    }

    inputLevel.exchange(inputPeak);
    outputLevel.exchange(outputPeak);
    reductionLevel.exchange(engine->gainReduction());
    for (int band = 0; band < 4; ++band)
        bandReductionLevels[static_cast<std::size_t>(band)].exchange(engine->bandReduction(band));

    midi.clear();
}

void Processor::handleMidi(const std::uint8_t* data, int size)
{
    if (size < 1)
        return;
    const int status = data[0] & 0xf0;
    const int first = size > 1 ? data[1] & 0x7f : 0;
    const int second = size > 2 ? data[2] & 0x7f : 0;
    const auto note = static_cast<std::size_t>(first);

    if (status == 0x90 && second > 0)
    {
        heldNotes[note] = true;
        sustainedNotes[note] = false;
        engine->noteOn(first, static_cast<float>(second) / 127.0f);
    }
    else if (status == 0x80 || status == 0x90)
    {
        heldNotes[note] = false;
        if (sustainDown)
            sustainedNotes[note] = true;
        else
            engine->noteOff(first);
    }
    else if (status == 0xb0 && (first == 123 || first == 120))
    {
        engine->allNotesOff();
        heldNotes.fill(false);
        sustainedNotes.fill(false);
        sustainDown = false;
    }
    else if (status == 0xe0)
    {
        const int value = first | (second << 7);
        engine->setPitchBend(static_cast<float>(value - 8192) / 8192.0f * 2.0f);
    }
    else if (status == 0xb0 && first == 64)
    {
        sustainDown = second > 63;
        if (!sustainDown)
            for (int key = 0; key < 128; ++key)
                if (sustainedNotes[static_cast<std::size_t>(key)] && !heldNotes[static_cast<std::size_t>(key)])
                {
                    engine->noteOff(key);
                    sustainedNotes[static_cast<std::size_t>(key)] = false;
                }
    }
}

double Processor::getTailLengthSeconds() const
{
    return traits.tailSeconds;
}

bool Processor::acceptsMidi() const
{
    return traits.midiInput;
}

juce::AudioProcessorParameter* Processor::getBypassParameter() const
{
    return parameters.getParameter("bypass");
}

juce::AudioProcessorEditor* Processor::createEditor()
{
    return new halvohardware::Editor(*this);
}

void Processor::getStateInformation(juce::MemoryBlock& destination)
{
    auto state = parameters.copyState();
    state.setProperty("product", catalogId, nullptr);
    if (traits.cabinetResponse && !impulseResponse.empty())
    {
        state.setProperty("cabinetIR", encodeImpulseResponse(impulseResponse), nullptr);
        state.setProperty("cabinetName", impulseResponseName, nullptr);
        state.setProperty("cabinetRate", impulseResponseRate, nullptr);
    }
    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destination);
}

void Processor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto xml = readStateXml(data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName(parameters.state.getType()))
        return;
    auto state = juce::ValueTree::fromXml(*xml);
    if (static_cast<int>(state.getProperty("product", catalogId)) != catalogId)
        return;

    if (traits.cabinetResponse && state.hasProperty("cabinetIR"))
        if (auto samples = decodeImpulseResponse(state["cabinetIR"].toString()))
        {
            const double rate = state.getProperty("cabinetRate", currentSampleRate);
            replaceImpulseResponse(std::move(*samples), std::isnan(rate) ? currentSampleRate : juce::jlimit(8000.0, 384000.0, rate),
                                   state.getProperty("cabinetName", juce::String()).toString());
        }

    // The parameter tree keeps parameters only: the response lives in its own members, and a rejected
    // one must not travel on into the next saved state.
    for (const auto* property : { "product", "cabinetIR", "cabinetName", "cabinetRate" })
        state.removeProperty(property, nullptr);
    // A parameter whose stored value is not a finite number is left out, so it takes its default.
    for (int i = state.getNumChildren(); --i >= 0;)
    {
        const auto value = state.getChild(i).getProperty("value").toString();
        if (!value.containsOnly("0123456789+-.eE") || !std::isfinite(value.getDoubleValue()))
            state.removeChild(i, nullptr);
    }
    parameters.replaceState(state);
}

void Processor::replaceImpulseResponse(std::vector<float> samples, double rate, const juce::String& name)
{
    auto resampled = resampleImpulseResponse(samples, rate, currentSampleRate);
    suspendProcessing(true);
    {
        const juce::ScopedLock lock(getCallbackLock());
        impulseResponse = std::move(samples);
        impulseResponseRate = rate;
        impulseResponseName = name;
        engine->setImpulseResponse(resampled);
    }
    suspendProcessing(false);
}

bool Processor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return traits.midiInput || layouts.getMainInputChannelSet() == output;
}
} // namespace halvo
