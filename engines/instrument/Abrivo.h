#pragma once

#include "NoiseGenerator.h"
#include "PhaseAccumulator.h"
#include "RenderPath.h"
#include "Voice.h"
#include "catalog/Catalog.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace duzazederu::instrument
{
// Abrivo, the pitch-drop bass: one voice with last-note priority and legato glide over "glide", and a smoothed
// mix. The sine starts "drop" semitones high and falls back with the time constant "dropdecay":
//   fb = min(f 2^((pitch + drop exp(-age / dropdecay)) / 12), 0.44 sr),
// run at twice the sample rate, each sub-step adding 0.5 tanh((drive + 1) (sin(2 pi phase) + n click c)) with
// n a noise sample and c = exp(-age / 4 ms) the click. Age counts from the first note of a legato phrase, so
// legato notes glide without a new drop. The sample path is defined here so that the engine's single-voice
// frame takes it in without a call.
class Abrivo
{
public:
    static constexpr std::int32_t catalogId = 62;

    enum Slot : std::size_t
    {
        output,
        attack,
        decay,
        sustain,
        release,
        pitch,
        drop,
        dropdecay,
        glide,
        drive,
        click
    };
    static constexpr const char* parameterIds[] = { "output", "attack",    "decay", "sustain", "release", "pitch",
                                                    "drop",   "dropdecay", "glide", "drive",   "click" };
    static_assert(hasParameters(catalogId, parameterIds), "Abrivo's slots follow its catalog row");

    static constexpr bool monophonic = true;
    static constexpr bool smoothsOutput = true;
    static constexpr RenderPath renderPath = RenderPath::singleVoice;
    static constexpr std::optional<std::size_t> lfoRateSlot = std::nullopt;
    static constexpr std::optional<std::size_t> glideSlot = glide;

    void prepare(double sampleRate) noexcept;

    // Takes in the parameter values; called whenever they may have changed, before the next sample.
    void updateSettings(const float* p) noexcept;

    // The voice's next sample at frequency f, before the envelope.
    float renderVoice(Voice& voice, double frequency) noexcept
    {
        const double fall = fastmath::exp(-voice.age * settings.dropRate);
        const double bent = frequency * settings.tune * fastmath::exp2(settings.dropOctaves * fall);
        const double increment = std::min(bent, highest) * secondsPerSubStep;
        const auto clickLevel = static_cast<float>(fastmath::exp(-voice.age * clickRate)) * settings.click;
        double phase = voice.phases[0];
        float out = 0.0f;
        for (int step = 0; step < 2; ++step)
        {
            const auto sine = static_cast<float>(fastmath::sinTurns(phase));
            advancePhase(phase, increment);
            const float noise = noiseGenerator.next();
            out += 0.5f * fastmath::tanh(settings.driveGain * (sine + noise * clickLevel));
        }
        voice.phases[0] = phase;
        return out;
    }

private:
    // The click's time constant, 4 ms, as a rate.
    static constexpr double clickRate = 250.0;

    // What the sample path takes from the parameter values.
    struct Settings
    {
        double tune = 1.0;        // 2^(pitch / 12)
        double dropOctaves = 0.0; // drop / 12
        double dropRate = 1.0;    // 1 / dropdecay
        float driveGain = 1.0f;   // drive + 1
        float click = 0.0f;
    };

    double highest = 0.44 * 48000.0;
    double secondsPerSubStep = 0.5 / 48000.0;
    Settings settings;
    NoiseGenerator noiseGenerator;
};
} // namespace duzazederu::instrument
