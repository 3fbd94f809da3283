#pragma once

#include "Pan.h"
#include "RenderPath.h"
#include "TonewheelBank.h"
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
// Yelvard, the tonewheel organ. Every key reads the shared bank of 176 wheels (wheel(m) sounds note m): nine
// drawbars at the wheels -12, +7, 0, +12, +19, +24, +28, +31 and +36 semitones from the key (16' to 1'), each
// at g(d) = 10^(0.15 (d - 8)), times d below 1, and 0 at 0; a percussion on the third (or, with "percharm" below
// 2.5, the second) harmonic, percussion exp(-age / percdecay), struck again by every triggered key; the
// neighbouring wheel leaking in at "leakage". The sum is scaled by 0.23 into the amplitude envelope. Every key
// pans together with the rotary LFO to 0.7 depth sin(2 pi lfo), frame by frame.
class Yelvard
{
public:
    static constexpr std::int32_t catalogId = 60;

    enum Slot : std::size_t
    {
        output,
        attack,
        decay,
        sustain,
        release,
        draw16,
        draw513,
        draw8,
        draw4,
        draw223,
        draw2,
        draw135,
        draw113,
        draw1,
        percussion,
        percharm,
        percdecay,
        leakage,
        rotary,
        depth
    };
    static constexpr const char* parameterIds[] = { "output",   "attack",    "decay",   "sustain", "release",
                                                    "draw16",   "draw513",   "draw8",   "draw4",   "draw223",
                                                    "draw2",    "draw135",   "draw113", "draw1",   "percussion",
                                                    "percharm", "percdecay", "leakage", "rotary",  "depth" };
    static_assert(hasParameters(catalogId, parameterIds), "Yelvard's slots follow its catalog row");

    static constexpr bool monophonic = false;
    static constexpr bool smoothsOutput = false;
    static constexpr RenderPath renderPath = RenderPath::voiceBatch;
    // The rotary LFO.
    static constexpr std::optional<std::size_t> lfoRateSlot = rotary;
    static constexpr std::optional<std::size_t> glideSlot = std::nullopt;

    static constexpr std::size_t drawbarCount = 9;

    void prepare(double sampleRate) noexcept;
    // The bend moves every wheel.
    void bend(double semitones) noexcept { wheels.bend(semitones); }
    // Takes in the span's parameter values and sin(2 pi lfo) for each of its frames.
    void beginSpan(const float* p, const double* lfoSines, std::size_t frames) noexcept;
    // Turns the wheels frame by frame and reads every key's wheels.
    void render(VoicePool& voices, VoiceBatch& batch) noexcept;

    // The rotary's pan, the same for every key, for each frame of the span.
    const std::array<PanGains, maxSpanFrames>& framePans() const noexcept { return pans; }

private:
    double secondsPerSample = 1.0 / 48000.0;
    const float* p = nullptr;
    TonewheelBank wheels;
    std::array<double, drawbarCount> drawbarGains {};
    std::array<LastValueCache<double, double>, drawbarCount> drawbarGainCache;
    std::array<PanGains, maxSpanFrames> pans {};
    // The percussion's decay, in the voice's decays 0.
    VoiceDecay percussionDecay { 0 };
};
} // namespace duzazederu::instrument
