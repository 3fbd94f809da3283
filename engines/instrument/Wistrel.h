#pragma once

#include "Pan.h"
#include "RenderPath.h"
#include "Voice.h"
#include "VoiceBatch.h"
#include "VoicePool.h"
#include "WavetableSpectra.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace duzazederu::instrument
{
// Mip levels a voice reads: lower and lower + 1 crossfaded by weight (0 reads lower alone).
struct MipChoice
{
    std::size_t lower;
    float weight;
};

// Wistrel, the spectral wave-table voice. The table family morphs with "table" (0 to 2), the frame with
// position = clamp(position + depth sin(2 pi lfo), 0, 1) warped to position^(2^(2 warp - 1)) and spread over
// frames 0 to 2; each table is read with linear interpolation at the mip levels of the voice's frequency,
// then filtered by a state-variable low-pass at "cutoff". Only a Wistrel holds the tables.
class Wistrel
{
public:
    static constexpr std::int32_t catalogId = 58;

    enum Slot : std::size_t
    {
        output,
        attack,
        decay,
        sustain,
        release,
        table,
        position,
        warp,
        cutoff,
        resonance,
        scanrate,
        scandepth
    };
    static constexpr const char* parameterIds[] = {
        "output",   "attack", "decay",  "sustain",   "release",  "table",
        "position", "warp",   "cutoff", "resonance", "scanrate", "scandepth"
    };
    static_assert(hasParameters(catalogId, parameterIds), "Wistrel's slots follow its catalog row");

    static constexpr bool monophonic = false;
    static constexpr bool smoothsOutput = false;
    static constexpr RenderPath renderPath = RenderPath::voiceBatch;
    // The LFO scans the position.
    static constexpr std::optional<std::size_t> lfoRateSlot = scanrate;
    static constexpr std::optional<std::size_t> glideSlot = std::nullopt;

    // Builds the tables on the first call.
    void prepare(double sampleRate);
    // Takes in the span's parameter values and sin(2 pi lfo) for each of its frames.
    void beginSpan(const float* p, const double* lfoSines, std::size_t count) noexcept;
    void render(VoicePool& voices, VoiceBatch& batch) noexcept;
    static PanGains pan(const Voice&, std::size_t) noexcept { return centredPan; }

private:
    // The voice's samples for the frames it sounds.
    void renderVoice(Voice& voice, std::size_t slot, const double* frequencies, float* out,
                     std::size_t frames) noexcept;

    double sr = 48000.0;
    double secondsPerSample = 1.0 / 48000.0;
    SpectralTables tables;

    std::size_t family = 0;
    float familyWeight = 0.0f;
    // For each frame of the span, the lower of the pair of table frames it reads and their crossfade, as
    // the LFO scans the position.
    std::array<std::size_t, maxSpanFrames> tableFrames {};
    std::array<float, maxSpanFrames> frameWeights {};
    float filterGain = 0.0f;
    float filterResonance = 0.0f;

    LastValueCache<double, double> warpExponents;
    LastValueCache<double, double> filterGains;
    std::array<LastValueCache<double, MipChoice>, voiceCount> mips;
};
} // namespace duzazederu::instrument
