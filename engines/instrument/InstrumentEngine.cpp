#include "InstrumentEngine.h"

#include "PhaseAccumulator.h"
#include "engines/common/FastMath.h"
#include "engines/common/OnePole.h"
#include "engines/common/SampleRate.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
namespace
{
using namespace instrument;

constexpr std::int32_t tamraskId = 55;
constexpr std::int32_t ulvennaId = 56;
constexpr std::int32_t varniskId = 57;
constexpr std::int32_t wistrelId = 58;
constexpr std::int32_t xandrioId = 59;
constexpr std::int32_t yelvardId = 60;
constexpr std::int32_t abrivoId = 62;

enum SharedSlot
{
    outputSlot = 0,
    attackSlot = 1,
    decaySlot = 2,
    sustainSlot = 3,
    releaseSlot = 4,
};

// The one-pole smoother after the FM and pitch-drop products: y += c (x - y).
constexpr float outputSmoothing = 0.89585245f;
constexpr float monophonicScale = 0.8f;
constexpr float polyphonicScale = 0.35f;

// A non-finite rate or one below 8 kHz runs at 48 kHz; higher rates are kept.
constexpr double fallbackSampleRate = 48000.0;

bool isNote(std::int32_t note) noexcept
{
    return note >= 0 && note < midiNoteCount;
}
} // namespace

InstrumentEngine::InstrumentEngine(std::int32_t id)
    : catalogId(id),
      monophonic(id == ulvennaId || id == abrivoId),
      smoothsOutput(id == varniskId || id == abrivoId),
      outputScale(monophonic ? monophonicScale : polyphonicScale),
      parameters(buildInstrumentDescriptor(id))
{
}

void InstrumentEngine::prepare(double sampleRate, std::int32_t)
{
    sr = sampleRateOrFallback(sampleRate, fallbackSampleRate);
    secondsPerSample = 1.0 / sr;
    voices.clear();
    pitchBend = 0.0;
    lfoPhase = 0.0;
    lfoClock = 0;
    outputSmoother.fill(0.0f);
    noise.reset();
    noteFrequencyTable.fill();

    frameValid = false;
    envelopeRates.forget();
    glideCoefficients.forget();
    outputGains.forget();
    for (auto& cache : voiceFrequencies)
        cache.forget();
    switch (catalogId)
    {
        case tamraskId: tamrask.prepare(sr); break;
        case ulvennaId: ulvenna.prepare(sr); break;
        case varniskId: varnisk.prepare(sr); break;
        case wistrelId: wistrel.prepare(sr); break;
        default: break;
    }
    prepared = true;
}

void InstrumentEngine::noteOn(std::int32_t note, float velocity) noexcept
{
    if (!isNote(note) || !std::isfinite(velocity))
        return;
    if (velocity <= 0.0f)
    {
        noteOff(note);
        return;
    }
    velocity = std::min(velocity, 1.0f);
    if (monophonic)
        voices.startMono(note, velocity);
    else
        voices.start(note, velocity, 0);
}

void InstrumentEngine::noteOff(std::int32_t note) noexcept
{
    if (!isNote(note))
        return;
    if (monophonic)
        voices.releaseMono(note);
    else
        voices.release(note);
}

void InstrumentEngine::allNotesOff() noexcept
{
    voices.clear();
    outputSmoother.fill(0.0f);
}

void InstrumentEngine::setPitchBend(double semitones) noexcept
{
    pitchBend = std::isfinite(semitones) ? std::clamp(semitones, -48.0, 48.0) : 0.0;
}

double InstrumentEngine::lfoRate(const float* p) const noexcept
{
    switch (catalogId)
    {
        case tamraskId: return p[12];
        case wistrelId: return p[10];
        case xandrioId: return p[8];
        case yelvardId: return p[18];
        default: return 0.0;
    }
}

double InstrumentEngine::glideTime(const float* p) const noexcept
{
    return catalogId == ulvennaId ? p[11] : p[8];
}

void InstrumentEngine::updateFrameSettings(const float* p) noexcept
{
    frame.lfoIncrement = lfoRate(p) * secondsPerSample;
    frame.rates = envelopeRates.rates(p[attackSlot], p[decaySlot], p[sustainSlot], p[releaseSlot], sr);
    const double glide = monophonic ? glideTime(p) : 0.0;
    frame.gliding = glide > 0.0;
    frame.glideStep = frame.gliding
                          ? glideCoefficients.get(glide, [this](double g) { return 1.0 - std::exp(-1.0 / (g * sr)); })
                          : 0.0;
    frame.outputGain =
        static_cast<float>(outputGains.get(p[outputSlot], [](double dB) { return std::pow(10.0, dB / 20.0); }));
    if (catalogId == ulvennaId)
        ulvenna.updateSettings(p);
    frameValid = true;
}

std::size_t InstrumentEngine::advanceVoice(std::size_t slot, std::size_t frames, double* frequencies, float* levels) noexcept
{
    Voice& voice = voices[slot];
    const double highest = 0.44 * sr;
    // A held sustain and a steady pitch stay as they are for the whole span. A glide holds its pitch from
    // the first step that leaves it where it was: the note cannot change within the span.
    const bool steadyPitch =
        !frame.gliding || voice.pitch + (voice.note - voice.pitch) * frame.glideStep == voice.pitch;
    if (steadyPitch)
    {
        if (!frame.gliding)
            voice.pitch = voice.note;
        std::fill(frequencies, frequencies + frames,
                  std::min(voiceFrequencies[slot].get(voice.pitch + pitchBend, noteFrequency), highest));
    }
    if (voice.stage == sustain)
    {
        voice.level = frame.rates.sustain;
        std::fill(levels, levels + frames, voice.level);
        if (steadyPitch)
            return frames;
    }
    for (std::size_t i = 0; i < frames; ++i)
    {
        if (!steadyPitch)
        {
            voice.pitch += (voice.note - voice.pitch) * frame.glideStep;
            frequencies[i] = std::min(voiceFrequencies[slot].get(voice.pitch + pitchBend, noteFrequency), highest);
        }
        if (!advanceEnvelope(voice, frame.rates))
            return i;
        levels[i] = voice.level;
    }
    return frames;
}

void InstrumentEngine::advanceLfo(std::size_t frames, bool sines) noexcept
{
    const double increment = frame.lfoIncrement;
    if (!sines)
    {
        for (std::size_t i = 0; i < frames; ++i)
            advancePhase(lfoPhase, increment);
        return;
    }
    // A rotation through one frame's angle strays from the sine by a few 1e-16 per frame, and starts again
    // from the phase at every anchor.
    const LfoStep& step = lfoSteps.get(increment, [](double turns) {
        return LfoStep { fastmath::sinTurns(turns), fastmath::cosTurns(turns) };
    });
    bool anchor = !(increment == lfoTurnedBy);
    lfoTurnedBy = increment;
    double sine = lfoSine;
    double cosine = lfoCosine;
    for (std::size_t i = 0; i < frames; ++i)
    {
        advancePhase(lfoPhase, increment);
        if (anchor || lfoClock % lfoAnchorFrames == 0)
        {
            sine = fastmath::sinTurns(lfoPhase);
            cosine = fastmath::cosTurns(lfoPhase);
            anchor = false;
        }
        else
        {
            const double turned = sine * step.cosine + cosine * step.sine;
            cosine = cosine * step.cosine - sine * step.sine;
            sine = turned;
        }
        ++lfoClock;
        lfoSines[i] = sine;
    }
    lfoSine = sine;
    lfoCosine = cosine;
}

template <typename Synth>
void InstrumentEngine::renderVoices(Synth& synth, const float* p, float* left, float* right, std::size_t frames) noexcept
{
    advanceLfo(frames, Synth::followsLfo);
    synth.beginSpan(p, lfoSines.data(), frames);

    // Pitch and envelope of every sounding voice, in index order.
    batch.count = 0;
    batch.frames = frames;
    batch.steadyPitch = !frame.gliding;
    std::size_t unvisited = voices.soundingCount();
    for (std::size_t slot = 0; slot < voiceCount && unvisited > 0; ++slot)
    {
        if (!voices[slot].sounding())
            continue;
        --unvisited;
        const std::size_t i = batch.count++;
        batch.slots[i] = slot;
        batch.sounding[i] = advanceVoice(slot, frames, batch.frequencies[i].data(), batch.levels[i].data());
    }

    synth.render(voices, batch);

    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    for (std::size_t v = 0; v < batch.count; ++v)
    {
        const std::size_t slot = batch.slots[v];
        Voice& voice = voices[slot];
        const PanGains gains = synth.pan(voice, slot);
        const std::size_t sounding = batch.sounding[v];
        const float* outputs = batch.outputs[v].data();
        const float* levels = batch.levels[v].data();
        for (std::size_t i = 0; i < sounding; ++i)
        {
            const float x = outputs[i] * (levels[i] * voice.velocity);
            left[i] += gains.left * x;
            right[i] += gains.right * x;
        }
        // Apart from the mix, which then takes several frames per instruction.
        for (std::size_t i = 0; i < sounding; ++i)
            voice.age += secondsPerSample;
        // Its release faded within the span.
        if (sounding < frames)
            voices.silence(slot);
    }
}

void InstrumentEngine::renderUlvenna(float* left, float* right, std::size_t frames) noexcept
{
    std::array<double, maxSpanFrames> frequencies;
    std::array<float, maxSpanFrames> levels;
    Voice& voice = voices[0];
    const std::size_t sounding = voice.sounding() ? advanceVoice(0, frames, frequencies.data(), levels.data()) : 0;
    for (std::size_t i = 0; i < sounding; ++i)
    {
        voice.level = levels[i];
        const float x = ulvenna.renderVoice(voice, frequencies[i]) * (voice.level * voice.velocity);
        voice.age += secondsPerSample;
        left[i] = centredPan.left * x;
        right[i] = centredPan.right * x;
    }
    std::fill(left + sounding, left + frames, 0.0f);
    std::fill(right + sounding, right + frames, 0.0f);
    if (sounding < frames)
        voices.silence(0);
}

void InstrumentEngine::renderSpan(const float* p, float* left, float* right, std::size_t frames) noexcept
{
    switch (catalogId)
    {
        case tamraskId: renderVoices(tamrask, p, left, right, frames); break;
        case ulvennaId: renderUlvenna(left, right, frames); break;
        case varniskId: renderVoices(varnisk, p, left, right, frames); break;
        case wistrelId: renderVoices(wistrel, p, left, right, frames); break;
        default: renderVoices(silent, p, left, right, frames); break;
    }

    const float gain = frame.outputGain;
    for (std::size_t i = 0; i < frames; ++i)
    {
        float mixLeft = left[i];
        float mixRight = right[i];
        if (smoothsOutput)
        {
            mixLeft = outputSmoother[0] = onePoleStep(outputSmoother[0], mixLeft, outputSmoothing);
            mixRight = outputSmoother[1] = onePoleStep(outputSmoother[1], mixRight, outputSmoothing);
        }
        left[i] = mixLeft * gain * outputScale;
        right[i] = mixRight * gain * outputScale;
    }
}

void InstrumentEngine::processBlock(float* left, float* right, std::int32_t frames, const float* values) noexcept
{
    if (frames <= 0)
        return;
    const auto count = static_cast<std::size_t>(frames);
    if (!prepared || parameters.count() == 0)
    {
        std::fill(left, left + count, 0.0f);
        std::fill(right, right + count, 0.0f);
        return;
    }

    const float* p = parameters.take(values);
    if (parameters.changed() || !frameValid)
        updateFrameSettings(p);
    for (std::size_t start = 0; start < count; start += maxSpanFrames)
        renderSpan(p, left + start, right + start, std::min(maxSpanFrames, count - start));
}
} // namespace duzazederu
