#pragma once

#include "NoiseGenerator.h"
#include "Pan.h"
#include "RenderPath.h"
#include "Voice.h"
#include "VoiceBatch.h"
#include "VoiceDecay.h"
#include "VoicePool.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"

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
// legato notes glide without a new drop. Each stage runs over the whole span, so that the sub-steps' sines and
// tanh are taken several at a time.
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
    static constexpr RenderPath renderPath = RenderPath::voiceBatch;
    static constexpr std::optional<std::size_t> lfoRateSlot = std::nullopt;
    static constexpr std::optional<std::size_t> glideSlot = glide;

    void prepare(double sampleRate) noexcept;
    // Takes in the span's parameter values.
    void beginSpan(const float* p, const double*, std::size_t) noexcept;
    void render(VoicePool& voices, VoiceBatch& batch) noexcept;
    static PanGains pan(const Voice&, std::size_t) noexcept { return centredPan; }

private:
    // The click's time constant, 4 ms, as a rate.
    static constexpr double clickRate = 250.0;

    double sr = 48000.0;
    double secondsPerSample = 1.0 / 48000.0;
    double secondsPerSubStep = 0.5 / 48000.0;
    const float* p = nullptr;
    // 2^(pitch / 12) for the current tune.
    LastValueCache<double, double> tunings;
    // exp(-age / dropdecay) and exp(-age / 4 ms), in the voice's decays 0 and 1.
    VoiceDecay dropFall { 0 };
    VoiceDecay clickFall { 1 };
    NoiseGenerator noiseGenerator;
};
} // namespace duzazederu::instrument
