#pragma once

#include "BlepPairLanes.h"
#include "Pan.h"
#include "RenderPath.h"
#include "StateVariableFilter.h"
#include "Voice.h"
#include "VoiceBatch.h"
#include "VoicePool.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace duzazederu::instrument
{
// Tamrask, the polyphonic two-oscillator subtractive voice. Two PolyBLEP oscillators at
// f vib / d and f vib d, with vib = 2^(sin(2 pi lfo) depth / 12) and d = 2^(detune / 2400), averaged into
// a state-variable low-pass at fc = cutoff 2^(tracking (note - 60) / 12 + level filterenv): the amplitude
// envelope doubles as the filter envelope, in octaves.
class Tamrask
{
public:
    static constexpr std::int32_t catalogId = 55;

    enum Slot : std::size_t
    {
        output,
        attack,
        decay,
        sustain,
        release,
        shape,
        detune,
        pulse,
        cutoff,
        resonance,
        filterenv,
        tracking,
        lforate,
        lfodepth,
        spread
    };
    static constexpr const char* parameterIds[] = { "output",    "attack",   "decay",   "sustain",  "release",
                                                    "shape",     "detune",   "pulse",   "cutoff",   "resonance",
                                                    "filterenv", "tracking", "lforate", "lfodepth", "spread" };
    static_assert(hasParameters(catalogId, parameterIds), "Tamrask's slots follow its catalog row");

    static constexpr bool monophonic = false;
    static constexpr bool smoothsOutput = false;
    static constexpr RenderPath renderPath = RenderPath::voiceBatch;
    // The vibrato LFO.
    static constexpr std::optional<std::size_t> lfoRateSlot = lforate;
    static constexpr std::optional<std::size_t> glideSlot = std::nullopt;

    Tamrask() noexcept;
    // Runs the loops that take voices or frames side by side (oscillators, filter designs, filters) in the build
    // for every processor, not the one for processors with wider vectors: the samples are the same.
    void useBaselineBuild() noexcept;

    void prepare(double sampleRate) noexcept;
    // Takes in the span's parameter values and sin(2 pi lfo) for each of its frames.
    void beginSpan(const float* p, const double* lfoSines, std::size_t frames) noexcept;
    void render(VoicePool& voices, VoiceBatch& batch) noexcept;

    // Position ((note mod 7) / 3 - 1) spread 0.7: seven pan steps across each cycle of seven semitones.
    PanGains pan(const Voice& voice, std::size_t slot) noexcept;

private:
    // Batch entry v's filter designs for the frames it sounds: in lane v of spanDesigns when they hold
    // through the span, else of each frame's.
    void prepareDesigns(std::size_t v, const Voice& voice, std::size_t slot, const VoiceBatch& batch) noexcept;
    // Batch entry v's oscillators for the frames it sounds: emit(frame, mix of the two).
    template <typename Emit>
    void oscillate(std::size_t v, Voice& voice, const VoiceBatch& batch, Emit&& emit) noexcept;
    // The batch's only voice, oscillators and filter together.
    void renderAlone(Voice& voice, VoiceBatch& batch) noexcept;
    void setFrameDesign(std::size_t v, std::size_t i, const StateVariableFilter::Coefficients& c) noexcept;
    void setSpanDesign(std::size_t v, const StateVariableFilter::Coefficients& c) noexcept;
    // Zero mix and designs in lane v for frames from to to - 1, which the filters then hold still.
    void silenceLane(std::size_t v, std::size_t from, std::size_t to) noexcept;
    // The first lanes (four, eight or sixteen) through their filters, into the batch's outputs.
    template <std::size_t lanes>
    void filterGroup(VoicePool& voices, VoiceBatch& batch) noexcept;
    // Batch entries first to first + blepPairLanes - 1 (those there are) through their oscillators side by
    // side, into the mix lanes.
    void oscillateGroup(VoicePool& voices, const VoiceBatch& batch, std::size_t first) noexcept;

    BlepPairLoop oscillatorLoop;
    // A voice's filter designs for the frames of a span, from its envelope levels, side by side.
    struct FilterSweep
    {
        double keyOctaves;
        double octavesPerLevel;
        float cutoff;
        float resonance;
        double sampleRate;
        std::size_t frames;
        const float* levels;
        std::array<float, maxSpanFrames> g;
        std::array<float, maxSpanFrames> inverseDenominator;
        std::array<float, maxSpanFrames> inputGain;
        std::array<float, maxSpanFrames> twiceG;
    };
    using SweepLoop = void (*)(FilterSweep&) noexcept;
    static void sweepWide(FilterSweep& sweep) noexcept;
    static void sweepBaseline(FilterSweep& sweep) noexcept;
    SweepLoop sweepLoop;
    FilterSweep sweep {};
    BlepPairLanes oscillatorLanes {};

    double sr = 48000.0;
    const float* p = nullptr;
    // Each frame's oscillator increments per hertz of voice frequency: vib / (d sr) and vib d / sr, and the
    // largest of the span.
    std::array<double, maxSpanFrames> lowerIncrementScales {};
    std::array<double, maxSpanFrames> upperIncrementScales {};
    double largestLowerScale = 0.0;
    double largestUpperScale = 0.0;
    double trackingPerSemitone = 0.0;
    // 1 / (d sr) and d / sr for the current detune.
    LastValueCache<double, double> lowerDetuneScales;
    LastValueCache<double, double> upperDetuneScales;
    // Each voice's filter for its filter-envelope octaves, designed again when cutoff or resonance move.
    float filterCutoff = 0.0f;
    float filterResonance = 0.0f;
    std::array<LastValueCache<double, StateVariableFilter::Coefficients>, voiceCount> filters;
    std::array<LastValueCache<double, PanGains>, voiceCount> panGains;
    // The filters' coefficients, one lane per batch entry.
    struct FilterLanes
    {
        std::array<float, voiceCount> g;
        std::array<float, voiceCount> inverseDenominator;
        std::array<float, voiceCount> inputGain;
        std::array<float, voiceCount> twiceG;
    };
    // Per frame, one lane per batch entry: the oscillators' mix, the filter's coefficients and its output,
    // side by side in memory so that a frame's lanes load together.
    struct FrameLanes : FilterLanes
    {
        std::array<float, voiceCount> mix;
        std::array<float, voiceCount> low;
    };
    std::array<FrameLanes, maxSpanFrames> frameLanes {};
    // The entries whose design holds through the span take it from spanDesigns.
    std::array<bool, voiceCount> steadyDesigns {};
    FilterLanes spanDesigns {};
    // Lanes from this one on hold zeros in every frame.
    std::size_t lanesInUse = 0;

    // The filters of the first lanes through the span, in the wide build and the baseline one; the state of
    // lane l in ic1[l] and ic2[l].
    template <std::size_t lanes>
    static void filterWide(FrameLanes* frameLanes, const FilterLanes& span, bool steady, std::size_t frames, float* ic1,
                           float* ic2) noexcept;
    template <std::size_t lanes>
    static void filterBaseline(FrameLanes* frameLanes, const FilterLanes& span, bool steady, std::size_t frames,
                               float* ic1, float* ic2) noexcept;
    bool wideFilters = false;
};
} // namespace duzazederu::instrument
