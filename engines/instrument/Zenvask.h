#pragma once

#include "DrumMap.h"
#include "NoiseGenerator.h"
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
#include <limits>
#include <optional>

namespace duzazederu::instrument
{
// Zenvask, the drum kit: the General MIDI notes 35 to 59 strike eight synthesised drums, each playing to its own
// end (note-offs change nothing). With P = 2^(pitch / 12), L = (tail + 0.5) decay, n a noise sample and lp its
// one-pole low-pass at 900 + 10000 tone Hz (hp = n - lp), over the hit's age t:
//   kick    ((0.8 body + 0.2) sin(P (48 + 125 e^(-t/25ms))) e^(-t/0.65L) + 0.18 tone n e^(-t/8ms))
//   snare   ((0.2 sin(330 P) + body sin(180 P)) e^(-t/0.17L) + (0.3 + tone) lp e^(-t/0.32L))
//   hats, cymbal  (2 prod_k sin(base P m_k) + 0.6 hp) e^(-t/cL), m = 1, 1.342, 1.791, 2.137, 2.641, 3.173,
//                 base 3700 Hz (hats) or 1290 Hz, c = 0.09 closed, 0.65 open, 1.5 cymbal
//   clap    (0.4 e^(-t/0.25L) + sum over bursts at 0, 11 and 23 ms of e^(-(t-t0)/5ms)) hp
//   tom     (0.2 sin(1.59 f0) + (0.8 body + 0.2) sin(f0)) e^(-t/0.55L),
//           f0 = the note's frequency a minor third up, times P (1 + 0.4 e^(-t/20ms))
//   cowbell (0.2 sin(1130 P) + sin(540 P) sin(800 P)) e^(-t/0.25L)
// each times its level control, faded in linearly over "attack", centred. Oscillators are sines read and then
// advanced by min(f, 0.45 sr) / sr. A hit ends after max(15 L, 0.1 s); a closed or pedal hat chokes the open one.
class Zenvask
{
public:
    static constexpr std::int32_t catalogId = 61;

    enum Slot : std::size_t
    {
        output,
        attack,
        decay,
        body,
        tail,
        pitch,
        tone,
        kickLevel,
        snareLevel,
        hatLevel,
        clapLevel,
        tomLevel,
        metalLevel
    };
    static constexpr const char* parameterIds[] = { "output", "attack", "decay", "body", "tail", "pitch", "tone",
                                                    "kick",   "snare",  "hat",   "clap", "tom",  "metal" };
    static_assert(hasParameters(catalogId, parameterIds), "Zenvask's slots follow its catalog row");

    static constexpr bool monophonic = false;
    static constexpr bool smoothsOutput = false;
    static constexpr RenderPath renderPath = RenderPath::drumVoices;
    static constexpr std::optional<std::size_t> lfoRateSlot = std::nullopt;
    static constexpr std::optional<std::size_t> glideSlot = std::nullopt;

    // Strikes the note's drum, or nothing for a note off the map; a closed or pedal hat first silences any
    // ringing open hat.
    static void hit(VoicePool& voices, std::int32_t note, float velocity) noexcept;
    // Seconds until the last hit has fallen 60 dB: its longest decay, the cymbal's, or the hit's end if sooner.
    static double tailSeconds(const float* p) noexcept;

    void prepare(double sampleRate) noexcept;
    // Takes in the span's parameter values.
    void beginSpan(const float* p, const double*, std::size_t) noexcept;
    void render(VoicePool& voices, VoiceBatch& batch) noexcept;
    static PanGains pan(const Voice&, std::size_t) noexcept { return centredPan; }

    // Up to six sines per drum, each with its decays.
    static constexpr std::size_t maxOscillators = 6;
    static constexpr std::size_t maxDecays = 3;
    static constexpr std::size_t drumKinds = 8;

private:
    // A voice's noise samples for the span, their low-pass and its high-pass rest.
    struct Noise
    {
        const float* raw;
        const float* low;
        const float* high;
    };

    // The drum's samples for the frames it sounds.
    void renderDrum(Voice& voice, const Noise& noise, float* out, std::size_t frames) noexcept;

    double sr = 48000.0;
    double secondsPerSample = 1.0 / 48000.0;
    const float* p = nullptr;
    double pitchFactor = 1.0;
    double length = 1.0;
    // 1 - exp(-2 pi (900 + 10000 tone) / sr).
    float noiseCoefficient = 0.0f;
    LastValueCache<double, double> pitchFactors;
    LastValueCache<double, double> noiseCoefficients;
    // Each kind's decays, in the voice's decays 0 to 2 (prepare numbers them).
    std::array<std::array<VoiceDecay, maxDecays>, drumKinds> decays {};
    // The length the decays last took their rates for, and whether that span left every rate where it was.
    double takenLength = std::numeric_limits<double>::quiet_NaN();
    bool decaysHold = false;
    NoiseGenerator noiseGenerator;
    std::array<std::array<float, maxSpanFrames>, voiceCount> noiseLows {};
    std::array<std::array<float, maxSpanFrames>, voiceCount> noiseHighs {};
};
} // namespace duzazederu::instrument
