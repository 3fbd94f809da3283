#include "Processor.h"

#include "ImpulseResponse.h"
#include "ParameterLayout.h"
#include "PeakMagnitude.h"
#include "ScopedFlushToZero.h"
#include "StateXml.h"
#include "ui/Editor.h"

#include <algorithm>
#include <cmath>

namespace halvo
{
namespace
{
// The engine runs over spans of at most this many frames, held in buffers on the stack.
constexpr int spanFrames = 64;
using SpanBuffer = std::array<float, spanFrames>;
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
      parameters(*this, nullptr, "HalvoState", createParameterLayout(descriptor)),
      analyser(traits.equaliserView ? std::make_unique<AnalyserFifo>() : nullptr)
{
    for (int i = 0; i < descriptor.parameterCount; ++i)
    {
        rawValues[static_cast<std::size_t>(i)] = parameters.getRawParameterValue(descriptor.parameters[i].id);
        parameters.addParameterListener(descriptor.parameters[i].id, &parameterChanges);
    }
    bypassValue = parameters.getRawParameterValue("bypass");
    keyboardState.addListener(&keyboardNotes);
}

Processor::~Processor()
{
    keyboardState.removeListener(&keyboardNotes);
    for (int i = 0; i < descriptor.parameterCount; ++i)
        parameters.removeParameterListener(descriptor.parameters[i].id, &parameterChanges);
}

const juce::String Processor::getName() const
{
    return juce::String("Halvo ") + descriptor.name;
}

void Processor::prepareToPlay(double sampleRate, int maximumBlockSize)
{
    currentSampleRate = sampleRate;
    if (analyser != nullptr)
        analyser->setSampleRate(sampleRate);
    engine->prepare(sampleRate, maximumBlockSize);
    // The stored response follows every rate change, always resampled from the stored copy.
    if (traits.cabinetResponse && !impulseResponse.empty())
        engine->setImpulseResponse(resampleImpulseResponse(impulseResponse, impulseResponseRate, sampleRate));

    const std::int32_t latency = engine->latencySamples();
    setLatencySamples(latency);
    dryAlignment.prepare(latency);

    smoothing.prepare(rawValues, descriptor.parameterCount, sampleRate,
                      parameterChanges.count.load(std::memory_order_acquire));
    crossfade.prepare(bypassValue->load() > 0.5f);

    notes.reset();
    engine->allNotesOff();
    keyboardState.reset();
    keyboardNotes.waiting.store(false);

    // An LV2 host learns a parameter's value from the plug-in's patch:Set messages, and JUCE's LV2 wrapper sends
    // one only when a value changes (it answers no patch:Get): a host would know no value for a parameter left
    // untouched. The wrapper listens before it prepares us, so its first block carries every value.
    if (wrapperType == wrapperType_LV2)
        announceParameterValues();
}

void Processor::announceParameterValues()
{
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners(parameter->getValue());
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
    const ScopedFlushToZero flushToZero;
    const int channels = buffer.getNumChannels();
    if (channels <= 0)
        return;

    const int n = buffer.getNumSamples();
    float* left = buffer.getWritePointer(0);
    float* right = channels >= 2 ? buffer.getWritePointer(1) : nullptr;

    crossfade.setBypassed(bypassFlag || bypassValue->load(std::memory_order_relaxed) > 0.5f);
    smoothing.takeTargets(rawValues, parameterChanges.count.load(std::memory_order_acquire));

    Peaks peaks;
    if (traits.midiInput)
    {
        // An instrument has no input: its output channels beyond the pair are silence, and the pair's dry
        // signal is silence whatever the host left in them.
        for (int channel = 2; channel < channels; ++channel)
            buffer.clear(channel, 0, n);
        if (keyboardHasWork(midi))
            keyboardState.processNextMidiBuffer(midi, 0, n, true);
        auto event = midi.cbegin();
        const auto events = midi.cend();
        for (int start = 0; start < n;)
        {
            const int frames = takeEventsAndSpan(event, events, start, n);
            processSpan<true>(left + start, right != nullptr ? right + start : nullptr, frames, peaks);
            start += frames;
        }
    }
    else
    {
        for (int start = 0; start < n; start += spanFrames)
        {
            const int frames = std::min(spanFrames, n - start);
            processSpan<false>(left + start, right != nullptr ? right + start : nullptr, frames, peaks);
        }
    }
    if (!midi.isEmpty())
        midi.clear();
    publishMeters(peaks);
}

bool Processor::keyboardHasWork(const juce::MidiBuffer& midi) noexcept
{
    if (midi.isEmpty() && !keyboardNotes.waiting.load(std::memory_order_acquire))
        return false;
    // Lowered before the keyboard state's lock is taken: a note played after that raises it again.
    keyboardNotes.waiting.store(false);
    return true;
}

int Processor::takeEventsAndSpan(juce::MidiBufferIterator& event, const juce::MidiBufferIterator& end, int start, int n)
{
    const int frames = std::min(spanFrames, n - start);
    // A span ends before the next event, so every event lands on its own frame.
    for (; event != end && (*event).samplePosition <= start; ++event)
        notes.handle((*event).data, (*event).numBytes, *engine);
    return event != end ? std::min(frames, (*event).samplePosition - start) : frames;
}

// The engine works on a copy of the input, and the crossfade mixes its result with the dry pair in the host's
// buffer. An instrument's engine starts from silence, and so does its dry pair.
template <bool instrument>
void Processor::processSpan(float* left, float* right, int frames, Peaks& peaks) noexcept
{
    SpanBuffer wetLeft;
    SpanBuffer wetRight;
    // Without a right channel the left one is the input of both sides, and the right result goes here.
    SpanBuffer monoRight;
    float* outRight = right;
    if (right == nullptr)
    {
        std::copy(left, left + frames, monoRight.begin());
        outRight = monoRight.data();
    }

    if constexpr (instrument)
    {
        std::fill(wetLeft.begin(), wetLeft.begin() + frames, 0.0f);
        std::fill(wetRight.begin(), wetRight.begin() + frames, 0.0f);
    }
    else
    {
        peaks.input = std::max(peaks.input, copyWithPeak(left, outRight, frames, wetLeft.data(), wetRight.data()));
        // The dry pair is the input itself, or the input delayed by the engine's latency.
        if (dryAlignment.delays())
            dryAlignment.delayInPlace(left, outRight, frames);
    }

    // Settled values hold for the whole span.
    if (smoothing.settled())
        engine->processBlock(wetLeft.data(), wetRight.data(), frames, smoothing.values());
    else
        runEngineSmoothing(wetLeft.data(), wetRight.data(), frames);

    const float outputPeak =
        crossfade.mix<instrument>(left, outRight, wetLeft.data(), wetRight.data(), frames, smoothing.coefficient());
    peaks.output = std::max(peaks.output, outputPeak);

    if (analyser != nullptr)
        analyser->push(left, outRight, static_cast<std::uint32_t>(frames));
    feedWaveform(left, frames);
}

// Moving values take a step before every frame.
void Processor::runEngineSmoothing(float* left, float* right, int frames) noexcept
{
    for (int i = 0; i < frames; ++i)
    {
        smoothing.advance();
        engine->processBlock(left + i, right + i, 1, smoothing.values());
    }
}

// Every eighth left sample, counted across blocks, goes to the waveform display.
void Processor::feedWaveform(const float* left, int frames) noexcept
{
    for (int i = static_cast<int>(waveformDecimationFactor - 1 - waveformDecimation % waveformDecimationFactor);
         i < frames; i += static_cast<int>(waveformDecimationFactor))
    {
        const auto index = waveformWriteIndex.load(std::memory_order_relaxed);
        waveform[index % waveformSize].store(left[i], std::memory_order_relaxed);
        waveformWriteIndex.store(index + 1, std::memory_order_relaxed);
    }
    waveformDecimation += static_cast<std::uint32_t>(frames);
}

// The displays read the latest value of each meter and nothing else through them, so plain stores do. The
// reductions are asked of the engine only where the faceplate shows them, the bands' in one call (calls through
// the engine's interface are a fair part of a short block's fixed cost); elsewhere they stay 0.
void Processor::publishMeters(const Peaks& peaks) noexcept
{
    inputLevel.store(peaks.input, std::memory_order_relaxed);
    outputLevel.store(peaks.output, std::memory_order_relaxed);
    if (traits.meter == duzazederu::MeterKind::gainReduction
        || traits.meter == duzazederu::MeterKind::levelAndReductionReadout)
        reductionLevel.store(engine->gainReduction(), std::memory_order_relaxed);
    if (traits.equaliserView)
    {
        const std::array<float, 4> bands = engine->bandReductions();
        for (std::size_t band = 0; band < bands.size(); ++band)
            bandReductionLevels[band].store(bands[band], std::memory_order_relaxed);
    }
}

// Worked out afresh from the parameters' current values whenever the host asks. JUCE's VST3 wrapper asks
// this on every getTailSamples call and LV2 has no tail, and neither has a way to announce a change, so
// there is nothing to push to the host when a control moves.
double Processor::getTailLengthSeconds() const
{
    if (!traits.ringsOn)
        return 0.0;
    std::array<float, duzazederu::maxParameters> values {};
    for (int i = 0; i < descriptor.parameterCount; ++i)
        values[static_cast<std::size_t>(i)] = rawValues[static_cast<std::size_t>(i)]->load();
    return engine->tailSeconds(values.data());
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
            replaceImpulseResponse(std::move(*samples),
                                   std::isnan(rate) ? currentSampleRate : juce::jlimit(8000.0, 384000.0, rate),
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
