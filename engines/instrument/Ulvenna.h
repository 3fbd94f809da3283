#pragma once

#include "BlepOscillator.h"
#include "RenderPath.h"
#include "StateVariableFilter.h"
#include "Voice.h"
#include "catalog/Catalog.h"
#include "engines/common/FastMath.h"
#include "engines/common/LastValueCache.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace duzazederu::instrument
{
// Ulvenna, the monophonic lead and bass voice. A PolyBLEP oscillator at f and a square one octave below,
// mixed as (main + sub s) / (1 + s), driven through tanh((drive + 1) x) into a state-variable low-pass at
// fc = cutoff 2^(level filterenv). Plays voice 0 only; the engine supplies the glide. The sample path is
// defined here so that the engine's single-voice frame takes it in without a call.
class Ulvenna
{
public:
    static constexpr std::int32_t catalogId = 56;

    enum Slot : std::size_t
    {
        output,
        attack,
        decay,
        sustain,
        release,
        shape,
        pulse,
        sub,
        cutoff,
        resonance,
        filterenv,
        glide,
        drive
    };
    static constexpr const char* parameterIds[] = { "output",    "attack", "decay", "sustain", "release",
                                                    "shape",     "pulse",  "sub",   "cutoff",  "resonance",
                                                    "filterenv", "glide",  "drive" };
    static_assert(hasParameters(catalogId, parameterIds), "Ulvenna's slots follow its catalog row");

    static constexpr bool monophonic = true;
    static constexpr bool smoothsOutput = false;
    static constexpr RenderPath renderPath = RenderPath::singleVoice;
    static constexpr std::optional<std::size_t> lfoRateSlot = std::nullopt;
    static constexpr std::optional<std::size_t> glideSlot = glide;

    void prepare(double sampleRate) noexcept;

    // Takes in the parameter values; called whenever they may have changed, before the next sample.
    void updateSettings(const float* p) noexcept;

    // The voice's next sample at frequency f, before the envelope.
    float renderVoice(Voice& voice, double frequency) noexcept
    {
        const Increments dt = increments.get(frequency, [this](double f) { return incrementsFor(f); });
        const float main = BlepOscillator::next(voice.phases[0], dt.main, settings.width, settings.shape);
        const float octaveDown = BlepOscillator::nextPulse(voice.phases[1], dt.sub, 0.5);
        const float mix = (main + octaveDown * settings.subLevel) * settings.mixGain;
        const float driven = fastmath::tanh(settings.driveGain * mix);
        // The envelope level alone moves the cutoff while the controls hold still.
        const StateVariableFilter::Coefficients& filter =
            filters.get(voice.level, [this](float level) { return designFilter(level); });
        return StateVariableFilter::lowpass(voice.filterState, driven, filter);
    }

private:
    // The clamped phase increments of the main oscillator and of the sub an octave below.
    struct Increments
    {
        double main;
        double sub;
    };

    // What the sample path takes from the parameter values.
    struct Settings
    {
        double width = 0.5;
        double shape = 0.0;
        float subLevel = 0.0f;
        float mixGain = 1.0f;   // 1 / (1 + sub)
        float driveGain = 1.0f; // drive + 1
        float cutoff = 1000.0f;
        float resonance = 0.0f;
        float filterEnvelope = 0.0f;
    };

    // Out of line: they run only when their key moves, and the sample path stays small enough to inline.
    Increments incrementsFor(double frequency) const noexcept;
    // The filter for fc = cutoff 2^(level filterenv) and the resonance.
    StateVariableFilter::Coefficients designFilter(float level) const noexcept;

    double sr = 48000.0;
    double secondsPerSample = 1.0 / 48000.0;
    Settings settings;
    LastValueCache<double, Increments> increments;
    // Keyed by the envelope level; emptied whenever the settings are taken in again.
    LastValueCache<float, StateVariableFilter::Coefficients> filters;
};
} // namespace duzazederu::instrument
