#pragma once

#include "Abrivo.h"
#include "AmplitudeEnvelope.h"
#include "RenderPath.h"
#include "RestartFade.h"
#include "SilentInstrument.h"
#include "Tamrask.h"
#include "Ulvenna.h"
#include "Varnisk.h"
#include "Voice.h"
#include "VoiceBatch.h"
#include "VoicePool.h"
#include "Wistrel.h"
#include "Xandrio.h"
#include "Yelvard.h"
#include "Zenvask.h"
#include "catalog/Catalog.h"
#include "engines/common/EngineContract.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/ParameterIntake.h"
#include "engines/common/ProductList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace duzazederu
{
// The instrument family: sixteen voices driven by note events, rendered in blocks of frames that share one
// set of parameter values. A block takes in the parameters once (defaults for missing or non-finite values,
// clamped to range); every frame advances the product's LFO, runs every sounding voice through its pitch
// (with glide on the monophonic products), its amplitude envelope and the product's voice algorithm, pans it
// with the equal-power law and scales the mix by the "output" level and the family constant. A voice re-struck
// or stolen while it sounds fades its last output out over a few milliseconds (RestartFade). A block sounds
// exactly like its frames one at a time.
//
// Each product class states what this frame reads of it, by name: monophonic (voice 0 with last-note
// priority and legato), smoothsOutput (a one-pole smoother on the mix), its renderPath, and its lfoRateSlot
// and glideSlot, empty where it has none. Its slots output, attack, decay, sustain and release give the
// output level and the amplitude envelope; a drum kit has no envelope, and plays its hits to their end. A
// product with bend(semitones) hears the pitch bend before each span, and one with framePans() pans all its
// voices together frame by frame.
class InstrumentEngine
{
public:
    // The products with a class of their own; the family's other ids and unknown ids play the silent stand-in.
    using Products = ProductList<instrument::Tamrask, instrument::Ulvenna, instrument::Varnisk, instrument::Wistrel,
                                 instrument::Xandrio, instrument::Yelvard, instrument::Zenvask, instrument::Abrivo>;

    static constexpr EngineContract contract { false, false, true, false, true };

    explicit InstrumentEngine(std::int32_t catalogId);
    // The stand-in on the row of catalogId, in place of its product.
    InstrumentEngine(std::int32_t catalogId, StandInOnly);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    void processBlock(float* left, float* right, std::int32_t frames, const float* values) noexcept
    {
        if (frames > 0)
            spanRunner(*this, left, right, static_cast<std::size_t>(frames), values);
    }
    void process(float* left, float* right, const float* values) noexcept { processBlock(left, right, 1, values); }

    // Notes outside 0 to 127 and non-finite velocities are ignored; velocity <= 0 releases the note.
    void noteOn(std::int32_t note, float velocity) noexcept;
    void noteOff(std::int32_t note) noexcept;
    // Frees every voice at once and forgets the held keys.
    void allNotesOff() noexcept;
    // Semitones, finite and within +-48.
    void setPitchBend(double semitones) noexcept;

    // Seconds until the voices fall silent once the last note ends: a drum kit's own tail, for the others the
    // release time, after which the amplitude envelope is 78 dB down; or the fade of a restarted voice if that
    // is longer.
    double tailSeconds(const float* values) const noexcept;

    double pitchBendSemitones() const noexcept { return pitchBend; }
    double sampleRate() const noexcept { return sr; }
    const instrument::Voice& voice(std::size_t index) const noexcept { return voices[index]; }

private:
    // What the note operations and the rendering read of the running product's type, and the block of the
    // product the variant holds: a block costs one indirect call instead of a visit.
    void readProduct();
    using BlockRunner = void (*)(InstrumentEngine&, float*, float*, std::size_t, const float*) noexcept;
    template <typename Instrument>
    static void runProduct(InstrumentEngine& engine, float* left, float* right, std::size_t frames,
                           const float* values) noexcept;

    // What a frame derives from the parameter values alone, kept until the values move.
    struct FrameSettings
    {
        double lfoIncrement = 0.0;
        instrument::EnvelopeRates rates {};
        bool gliding = false;
        double glideStep = 0.0;
        float outputGain = 0.0f;
    };

    // The block a span at a time, with the frame settings taken again first when the values moved.
    template <typename Instrument>
    void renderBlock(Instrument& chosen, const float* p, bool valuesMoved, float* left, float* right,
                     std::size_t frames) noexcept;
    template <typename Instrument>
    void updateFrameSettings(Instrument& chosen, const float* p) noexcept;
    // Advances the LFO over the span and fills lfoSines.
    void advanceLfo(std::size_t frames) noexcept;
    // Frames (at most maxSpanFrames) of the product's voices through the output stage.
    template <typename Instrument>
    void renderSpan(Instrument& chosen, const float* p, float* left, float* right, std::size_t frames) noexcept;
    // Glide and pitch bend give a sounding voice's frequency, then its envelope takes a step, frame by
    // frame: the frames it sounds before its release fades, with their frequencies and levels.
    std::size_t advanceVoice(std::size_t slot, std::size_t frames, double* frequencies, float* levels) noexcept;
    template <typename Instrument>
    void renderVoices(Instrument& chosen, const float* p, float* left, float* right, std::size_t frames) noexcept;
    // Voice 0 alone and centred, without an LFO, so its frames go straight to the product's sample path: its
    // samples after the envelope and velocity.
    template <typename Instrument>
    void renderSingleVoice(Instrument& chosen, float* left, float* right, std::size_t frames) noexcept;

    Products::Variant<instrument::SilentInstrument> product;
    BlockRunner spanRunner = nullptr;
    // The product's, for the note operations.
    bool monophonic = false;
    bool drumKit = false;
    // The frame settings are derived again whenever the values it gives change.
    ParameterIntake parameters;
    FrameSettings frame;
    bool frameValid = false;

    double sr = 48000.0;
    double secondsPerSample = 1.0 / 48000.0;
    bool prepared = false;
    double pitchBend = 0.0;
    double lfoPhase = 0.0;
    // sin(2 pi lfo) for each frame of the span, the LFO advanced before the frame uses it.
    std::array<double, instrument::maxSpanFrames> lfoSines {};
    // The LFO's sine and cosine, turned from frame to frame and taken afresh from the phase every
    // lfoAnchorFrames frames since preparation and whenever the rate moves: where they are taken depends on
    // the frame alone, so blocks of any length give the same values.
    static constexpr std::uint64_t lfoAnchorFrames = 64;
    double lfoSine = 0.0;
    double lfoCosine = 1.0;
    double lfoTurnedBy = 0.0;
    std::uint64_t lfoClock = 0;
    // sin and cos of one frame's turn of the LFO.
    struct LfoStep
    {
        double sine;
        double cosine;
    };
    LastValueCache<double, LfoStep> lfoSteps;
    instrument::VoicePool voices;
    // The last outputs of voices that started again, fading out.
    instrument::RestartFade restartFade;
    // Made only for the products that render their voices in batches.
    std::unique_ptr<instrument::VoiceBatch> voiceBatch;
    std::array<float, 2> outputSmoother {};

    // exp and pow only when their argument moves.
    instrument::EnvelopeRateCache envelopeRates;
    LastValueCache<double, double> glideCoefficients;
    LastValueCache<double, double> outputGains;
    std::array<LastValueCache<double, double>, instrument::voiceCount> voiceFrequencies;
};
} // namespace duzazederu
