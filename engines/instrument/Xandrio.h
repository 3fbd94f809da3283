#pragma once

#include "Pan.h"
#include "RenderPath.h"
#include "Voice.h"
#include "VoiceBatch.h"
#include "VoiceDecay.h"
#include "VoicePool.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace duzazederu::instrument
{
// Xandrio, the electric piano: four struck tine modes on voice phases 0 to 3 at
// f_i = (1 + inharmonic i^2) r_i f with r = 1, 2, 3.98, 7.03, each fading as exp(-age (1 + 1.8 i) / decay).
// Mode 0 is phase-modulated by mode 1's sine, 2 tine velocity exp(-6 age) radians deep (the strike brightens
// with velocity and the modulation dies within a sixth of a second); modes 1 to 3 weigh tine tone / (i + 1).
// A mode at or above 0.45 sr is silent. The pickup drive gives tanh((drive + 1) sum) / (0.5 drive + 1), the
// tremolo scales by 1 - (0.5 sin(2 pi lfo) + 0.5) tremdepth, and the voice sits at (note - 60) 0.25 / 60.
class Xandrio
{
public:
    static constexpr std::int32_t catalogId = 59;

    enum Slot : std::size_t
    {
        output,
        attack,
        decay,
        sustain,
        release,
        tone,
        tine,
        inharmonic,
        tremrate,
        tremdepth,
        drive
    };
    static constexpr const char* parameterIds[] = { "output", "attack",     "decay",    "sustain",   "release", "tone",
                                                    "tine",   "inharmonic", "tremrate", "tremdepth", "drive" };
    static_assert(hasParameters(catalogId, parameterIds), "Xandrio's slots follow its catalog row");

    static constexpr bool monophonic = false;
    static constexpr bool smoothsOutput = false;
    static constexpr RenderPath renderPath = RenderPath::voiceBatch;
    // The tremolo LFO.
    static constexpr std::optional<std::size_t> lfoRateSlot = tremrate;
    static constexpr std::optional<std::size_t> glideSlot = std::nullopt;

    static constexpr std::size_t modeCount = 4;

    void prepare(double sampleRate) noexcept;
    // Takes in the span's parameter values and sin(2 pi lfo) for each of its frames.
    void beginSpan(const float* p, const double* lfoSines, std::size_t frames) noexcept;
    void render(VoicePool& voices, VoiceBatch& batch) noexcept;

    // Keyboard position: +-0.25 five octaves either side of middle C.
    PanGains pan(const Voice& voice, std::size_t slot) noexcept;

private:
    // The voice's samples for the frames it sounds.
    void renderVoice(Voice& voice, double frequency, float* out, std::size_t frames) noexcept;

    double sr = 48000.0;
    double secondsPerSample = 1.0 / 48000.0;
    const float* p = nullptr;
    // Each frame's tremolo gain.
    std::array<float, maxSpanFrames> tremolo {};
    // The modes' decays in voice decays 0 to 3, the strike's modulation depth exp(-6 age) in decays 4.
    std::array<VoiceDecay, modeCount> modeDecays { VoiceDecay { 0 }, VoiceDecay { 1 }, VoiceDecay { 2 },
                                                   VoiceDecay { 3 } };
    VoiceDecay strike { 4 };
    std::array<LastValueCache<double, PanGains>, voiceCount> panGains;
};
} // namespace duzazederu::instrument
