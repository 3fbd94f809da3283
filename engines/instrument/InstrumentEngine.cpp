#include "InstrumentEngine.h"

#include "NoteFrequency.h"
#include "PhaseAccumulator.h"
#include "engines/common/FastMath.h"
#include "engines/common/OnePole.h"
#include "engines/common/SampleRate.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

namespace duzazederu
{
namespace
{
using namespace instrument;

// The one-pole smoother of the products that smooth their mix: y += c (x - y).
constexpr float outputSmoothing = 0.89585245f;
constexpr float monophonicScale = 0.8f;
constexpr float polyphonicScale = 0.35f;

// A non-finite rate or one below 8 kHz runs at 48 kHz; higher rates are kept.
constexpr double fallbackSampleRate = 48000.0;

bool isNote(std::int32_t note) noexcept
{
    return note >= 0 && note < midiNoteCount;
}

// A product whose sound follows the pitch bend beyond its voices' frequencies has bend(semitones).
template <typename Instrument, typename = void>
struct FollowsBend : std::false_type
{
};
template <typename Instrument>
struct FollowsBend<Instrument, std::void_t<decltype(std::declval<Instrument&>().bend(0.0))>> : std::true_type
{
};

// A product that pans all its voices together, frame by frame, has framePans() instead of pan(voice, slot).
template <typename Instrument, typename = void>
struct PansEveryFrame : std::false_type
{
};
template <typename Instrument>
struct PansEveryFrame<Instrument, std::void_t<decltype(std::declval<const Instrument&>().framePans())>> : std::true_type
{
};
} // namespace

InstrumentEngine::InstrumentEngine(std::int32_t catalogId) : parameters(buildInstrumentDescriptor(catalogId))
{
    Products::emplace(product, catalogId);
    readProduct();
}

InstrumentEngine::InstrumentEngine(std::int32_t catalogId, StandInOnly)
    : parameters(buildInstrumentDescriptor(catalogId))
{
    Products::emplaceStandIn(product, catalogId);
    readProduct();
}

void InstrumentEngine::readProduct()
{
    std::visit(
        [this](const auto& chosen) {
        using Instrument = std::decay_t<decltype(chosen)>;
        monophonic = Instrument::monophonic;
        drumKit = Instrument::renderPath == RenderPath::drumVoices;
        if constexpr (Instrument::renderPath == RenderPath::voiceBatch
                      || Instrument::renderPath == RenderPath::drumVoices)
            voiceBatch = std::make_unique<VoiceBatch>();
        spanRunner = &runProduct<Instrument>;
        },
        product);
}

void InstrumentEngine::prepare(double sampleRate, std::int32_t)
{
    sr = sampleRateOrFallback(sampleRate, fallbackSampleRate);
    secondsPerSample = 1.0 / sr;
    voices.clear();
    restartFade.prepare(sr);
    pitchBend = 0.0;
    lfoPhase = 0.0;
    lfoClock = 0;
    outputSmoother.fill(0.0f);

    frameValid = false;
    envelopeRates.forget();
    glideCoefficients.forget();
    outputGains.forget();
    for (auto& cache : voiceFrequencies)
        cache.forget();
    std::visit([this](auto& chosen) { chosen.prepare(sr); }, product);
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
    else if (drumKit)
        std::visit(
            [&](auto& chosen) {
            if constexpr (std::decay_t<decltype(chosen)>::renderPath == RenderPath::drumVoices)
                chosen.hit(voices, note, velocity);
            },
            product);
    else
        voices.start(note, velocity, 0);
}

void InstrumentEngine::noteOff(std::int32_t note) noexcept
{
    // Drums play to their own end.
    if (!isNote(note) || drumKit)
        return;
    if (monophonic)
        voices.releaseMono(note);
    else
        voices.release(note);
}

void InstrumentEngine::allNotesOff() noexcept
{
    voices.clear();
    restartFade.clear();
    outputSmoother.fill(0.0f);
}

void InstrumentEngine::setPitchBend(double semitones) noexcept
{
    pitchBend = std::isfinite(semitones) ? std::clamp(semitones, -48.0, 48.0) : 0.0;
}

double InstrumentEngine::tailSeconds(const float* values) const noexcept
{
    std::array<float, maxParameters> p {};
    parameters.peek(values, p.data());
    return std::visit(
        [&p](const auto& chosen) {
        using Instrument = std::decay_t<decltype(chosen)>;
        if constexpr (Instrument::renderPath == RenderPath::silence)
            return 0.0;
        else if constexpr (Instrument::renderPath == RenderPath::drumVoices)
            return std::max(Instrument::tailSeconds(p.data()), RestartFade::seconds);
        else
            return std::max(static_cast<double>(p[Instrument::release]), RestartFade::seconds);
        },
        product);
}

template <typename Instrument>
void InstrumentEngine::updateFrameSettings(Instrument& chosen, const float* p) noexcept
{
    static_assert(Instrument::monophonic || !Instrument::glideSlot, "only a monophonic product glides");
    if constexpr (Instrument::lfoRateSlot.has_value())
        frame.lfoIncrement = p[*Instrument::lfoRateSlot] * secondsPerSample;
    if constexpr (Instrument::renderPath != RenderPath::drumVoices)
        frame.rates = envelopeRates.rates(p[Instrument::attack], p[Instrument::decay], p[Instrument::sustain],
                                          p[Instrument::release], sr);
    double glide = 0.0;
    if constexpr (Instrument::glideSlot.has_value())
        glide = p[*Instrument::glideSlot];
    frame.gliding = glide > 0.0;
    frame.glideStep = frame.gliding
                          ? glideCoefficients.get(glide, [this](double g) { return 1.0 - std::exp(-1.0 / (g * sr)); })
                          : 0.0;
    frame.outputGain =
        static_cast<float>(outputGains.get(p[Instrument::output], [](double dB) { return std::pow(10.0, dB / 20.0); }));
    if constexpr (Instrument::renderPath == RenderPath::singleVoice)
        chosen.updateSettings(p);
    frameValid = true;
}

std::size_t InstrumentEngine::advanceVoice(std::size_t slot, std::size_t frames, double* frequencies,
                                           float* levels) noexcept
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

void InstrumentEngine::advanceLfo(std::size_t frames) noexcept
{
    const double increment = frame.lfoIncrement;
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

template <typename Instrument>
void InstrumentEngine::renderVoices(Instrument& chosen, const float* p, float* left, float* right,
                                    std::size_t frames) noexcept
{
    if constexpr (Instrument::lfoRateSlot.has_value())
        advanceLfo(frames);
    if constexpr (FollowsBend<Instrument>::value)
        chosen.bend(pitchBend);
    chosen.beginSpan(p, lfoSines.data(), frames);
    VoiceBatch& batch = *voiceBatch;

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
        batch.ends[i] = false;
        if constexpr (Instrument::renderPath == RenderPath::drumVoices)
        {
            // The whole span at full level; the drum shortens it where it ends.
            batch.sounding[i] = frames;
            std::fill_n(batch.levels[i].data(), frames, 1.0f);
        }
        else
        {
            batch.sounding[i] = advanceVoice(slot, frames, batch.frequencies[i].data(), batch.levels[i].data());
        }
    }

    chosen.render(voices, batch);

    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    for (std::size_t v = 0; v < batch.count; ++v)
    {
        const std::size_t slot = batch.slots[v];
        Voice& voice = voices[slot];
        const std::size_t sounding = batch.sounding[v];
        const float* outputs = batch.outputs[v].data();
        const float* levels = batch.levels[v].data();
        PanGains lastPan { 0.0f, 0.0f };
        if constexpr (PansEveryFrame<Instrument>::value)
        {
            const auto& pans = chosen.framePans();
            for (std::size_t i = 0; i < sounding; ++i)
            {
                const float x = outputs[i] * (levels[i] * voice.velocity);
                left[i] += pans[i].left * x;
                right[i] += pans[i].right * x;
            }
            lastPan = pans[frames - 1];
        }
        else
        {
            const PanGains gains = chosen.pan(voice, slot);
            for (std::size_t i = 0; i < sounding; ++i)
            {
                const float x = outputs[i] * (levels[i] * voice.velocity);
                left[i] += gains.left * x;
                right[i] += gains.right * x;
            }
            lastPan = gains;
        }
        // Apart from the mix, which then takes several frames per instruction.
        for (std::size_t i = 0; i < sounding; ++i)
            voice.age += secondsPerSample;
        // Its release faded within the span, or it ended itself.
        const bool ended = sounding < frames || batch.ends[v];
        // Its output at the span's last frame, should it restart before the next.
        const float last = ended ? 0.0f : outputs[frames - 1] * (levels[frames - 1] * voice.velocity);
        restartFade.remember(slot, lastPan.left * last, lastPan.right * last);
        if (ended)
            voices.silence(slot);
    }
}

template <typename Instrument>
void InstrumentEngine::renderSingleVoice(Instrument& chosen, float* left, float* right, std::size_t frames) noexcept
{
    std::array<double, maxSpanFrames> frequencies;
    std::array<float, maxSpanFrames> levels;
    Voice& voice = voices[0];
    const std::size_t sounding = voice.sounding() ? advanceVoice(0, frames, frequencies.data(), levels.data()) : 0;
    for (std::size_t i = 0; i < sounding; ++i)
    {
        voice.level = levels[i];
        const float x = chosen.renderVoice(voice, frequencies[i]) * (voice.level * voice.velocity);
        voice.age += secondsPerSample;
        left[i] = centredPan.left * x;
        right[i] = centredPan.right * x;
    }
    std::fill(left + sounding, left + frames, 0.0f);
    std::fill(right + sounding, right + frames, 0.0f);
    const bool ended = sounding < frames;
    restartFade.remember(0, ended ? 0.0f : left[frames - 1], ended ? 0.0f : right[frames - 1]);
    if (ended)
        voices.silence(0);
}

template <typename Instrument>
void InstrumentEngine::renderSpan(Instrument& chosen, const float* p, float* left, float* right,
                                  std::size_t frames) noexcept
{
    restartFade.restart(voices.takeRestarted());
    if constexpr (Instrument::renderPath == RenderPath::singleVoice)
    {
        static_assert(Instrument::monophonic, "the single-voice path plays voice 0 alone");
        static_assert(!Instrument::lfoRateSlot, "the single-voice path runs no LFO");
        renderSingleVoice(chosen, left, right, frames);
    }
    else
    {
        renderVoices(chosen, p, left, right, frames);
    }
    restartFade.addTo(left, right, frames);

    constexpr float outputScale = Instrument::monophonic ? monophonicScale : polyphonicScale;
    const float gain = frame.outputGain;
    for (std::size_t i = 0; i < frames; ++i)
    {
        float mixLeft = left[i];
        float mixRight = right[i];
        if constexpr (Instrument::smoothsOutput)
        {
            mixLeft = outputSmoother[0] = onePoleStep(outputSmoother[0], mixLeft, outputSmoothing);
            mixRight = outputSmoother[1] = onePoleStep(outputSmoother[1], mixRight, outputSmoothing);
        }
        left[i] = mixLeft * gain * outputScale;
        right[i] = mixRight * gain * outputScale;
    }
}

template <typename Instrument>
void InstrumentEngine::renderBlock(Instrument& chosen, const float* p, bool valuesMoved, float* left, float* right,
                                   std::size_t frames) noexcept
{
    if constexpr (Instrument::renderPath == RenderPath::silence)
    {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
    }
    else
    {
        if (valuesMoved || !frameValid)
            updateFrameSettings(chosen, p);
        for (std::size_t start = 0; start < frames; start += maxSpanFrames)
            renderSpan(chosen, p, left + start, right + start, std::min(maxSpanFrames, frames - start));
    }
}

template <typename Instrument>
void InstrumentEngine::runProduct(InstrumentEngine& engine, float* left, float* right, std::size_t frames,
                                  const float* values) noexcept
{
    if (!engine.prepared || engine.parameters.count() == 0)
    {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }

    const float* p = engine.parameters.take(values);
    const bool valuesMoved = engine.parameters.changed();
    engine.renderBlock(*std::get_if<Instrument>(&engine.product), p, valuesMoved, left, right, frames);
}
} // namespace duzazederu
