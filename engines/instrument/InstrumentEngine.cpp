#include "InstrumentEngine.h"

#include "PhaseAccumulator.h"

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

double sanitiseRate(double sampleRate) noexcept
{
    return std::isfinite(sampleRate) && sampleRate >= 8000.0 ? sampleRate : 48000.0;
}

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
    sr = sanitiseRate(sampleRate);
    secondsPerSample = 1.0 / sr;
    voices.clear();
    pitchBend = 0.0;
    lfoPhase = 0.0;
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

inline bool InstrumentEngine::advanceVoice(std::size_t slot, double& frequency) noexcept
{
    Voice& voice = voices[slot];
    if (frame.gliding)
        voice.pitch += (voice.note - voice.pitch) * frame.glideStep;
    else
        voice.pitch = voice.note;
    frequency = std::min(voiceFrequencies[slot].get(voice.pitch + pitchBend, noteFrequency), 0.44 * sr);

    if (!advanceEnvelope(voice, frame.rates))
    {
        voices.silence(slot);
        return false;
    }
    return true;
}

template <typename Synth>
void InstrumentEngine::renderVoices(Synth& synth, const float* p, float& left, float& right) noexcept
{
    advancePhase(lfoPhase, frame.lfoIncrement);
    synth.beginFrame(p, lfoPhase);

    // Pitch and envelope of every sounding voice, in index order.
    batch.count = 0;
    std::size_t unvisited = voices.soundingCount();
    for (std::size_t slot = 0; slot < voiceCount && unvisited > 0; ++slot)
    {
        if (!voices[slot].sounding())
            continue;
        --unvisited;
        double frequency;
        if (!advanceVoice(slot, frequency))
            continue;
        batch.slots[batch.count] = slot;
        batch.frequencies[batch.count] = frequency;
        ++batch.count;
    }

    synth.render(voices, batch, p);

    for (std::size_t i = 0; i < batch.count; ++i)
    {
        const std::size_t slot = batch.slots[i];
        Voice& voice = voices[slot];
        float x = batch.outputs[i];
        x *= voice.level * voice.velocity;
        voice.age += secondsPerSample;
        const PanGains gains = synth.pan(voice, slot, p);
        left += gains.left * x;
        right += gains.right * x;
    }
}

float InstrumentEngine::renderUlvenna() noexcept
{
    Voice& voice = voices[0];
    double frequency;
    if (!voice.sounding() || !advanceVoice(0, frequency))
        return 0.0f;
    const float x = ulvenna.renderVoice(voice, frequency) * (voice.level * voice.velocity);
    voice.age += secondsPerSample;
    return x;
}

void InstrumentEngine::process(float* left, float* right, const float* values) noexcept
{
    *left = 0.0f;
    *right = 0.0f;
    if (!prepared || parameters.count() == 0)
        return;

    const float* p = parameters.take(values);
    if (parameters.changed() || !frameValid)
        updateFrameSettings(p);

    float mixLeft = 0.0f;
    float mixRight = 0.0f;
    switch (catalogId)
    {
        case tamraskId: renderVoices(tamrask, p, mixLeft, mixRight); break;
        case ulvennaId:
        {
            const float x = renderUlvenna();
            mixLeft = centredPan.left * x;
            mixRight = centredPan.right * x;
            break;
        }
        case varniskId: renderVoices(varnisk, p, mixLeft, mixRight); break;
        case wistrelId: renderVoices(wistrel, p, mixLeft, mixRight); break;
        default: renderVoices(silent, p, mixLeft, mixRight); break;
    }

    if (smoothsOutput)
    {
        mixLeft = outputSmoother[0] += outputSmoothing * (mixLeft - outputSmoother[0]);
        mixRight = outputSmoother[1] += outputSmoothing * (mixRight - outputSmoother[1]);
    }
    const float gain = frame.outputGain;
    *left = mixLeft * gain * outputScale;
    *right = mixRight * gain * outputScale;
}
} // namespace duzazederu
