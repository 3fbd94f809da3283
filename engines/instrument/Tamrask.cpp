#include "Tamrask.h"

#include "BlepOscillator.h"
#include "engines/common/FastMath.h"
#include "engines/common/WideBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace duzazederu::instrument
{
namespace
{
HALVO_WIDE_BUILD void runBlepPairsWide(BlepPairLanes& lanes) noexcept
{
    runBlepPairs(lanes);
}

void runBlepPairsBaseline(BlepPairLanes& lanes) noexcept
{
    runBlepPairs(lanes);
}
} // namespace

// The design of every frame, each from its own level: exp2 and tan have no branches, so frames run side by
// side and give the values the design of one frame gives.
template <typename Sweep>
HALVO_INLINE_INTO_BOTH_WIDTHS void designSweep(Sweep& sweep) noexcept
{
    for (std::size_t i = 0; i < sweep.frames; ++i)
    {
        const double octaves = sweep.keyOctaves + static_cast<double>(sweep.levels[i]) * sweep.octavesPerLevel;
        const double g = StateVariableFilter::gain(sweep.cutoff * fastmath::exp2(octaves), sweep.sampleRate);
        const StateVariableFilter::Coefficients c =
            StateVariableFilter::coefficients(static_cast<float>(g), sweep.resonance);
        sweep.g[i] = c.g;
        sweep.inverseDenominator[i] = c.inverseDenominator;
        sweep.inputGain[i] = c.inputGain;
        sweep.twiceG[i] = c.twiceG;
    }
}

HALVO_WIDE_BUILD void Tamrask::sweepWide(FilterSweep& sweep) noexcept
{
    designSweep(sweep);
}

void Tamrask::sweepBaseline(FilterSweep& sweep) noexcept
{
    designSweep(sweep);
}

Tamrask::Tamrask() noexcept
    : oscillatorLoop(widestBuild<BlepPairLoop>(runBlepPairsWide, runBlepPairsBaseline)),
      sweepLoop(widestBuild<SweepLoop>(sweepWide, sweepBaseline)),
      wideFilters(processorHasWideVectors())
{
    // Lanes no voice has used yet hold zero designs, the span's as well as every frame's.
    steadyDesigns.fill(true);
}

void Tamrask::useBaselineBuild() noexcept
{
    oscillatorLoop = runBlepPairsBaseline;
    sweepLoop = sweepBaseline;
    wideFilters = false;
}

void Tamrask::prepare(double sampleRate) noexcept
{
    sr = sampleRate;
    lowerDetuneScales.forget();
    upperDetuneScales.forget();
    for (auto& cache : filters)
        cache.forget();
    for (auto& cache : panGains)
        cache.forget();
}

void Tamrask::beginSpan(const float* values, const double* lfoSines, std::size_t frames) noexcept
{
    p = values;
    constexpr double octavesPerSemitone = 1.0 / 12.0;
    const double cents = p[detune];
    const double lowerScale =
        lowerDetuneScales.get(cents, [this](double c) { return 1.0 / (std::pow(2.0, c / 2400.0) * sr); });
    const double upperScale = upperDetuneScales.get(cents, [this](double c) { return std::pow(2.0, c / 2400.0) / sr; });
    const double depth = p[lfodepth];
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double vibrato = fastmath::exp2(lfoSines[i] * depth * octavesPerSemitone);
        lowerIncrementScales[i] = vibrato * lowerScale;
        upperIncrementScales[i] = vibrato * upperScale;
    }
    // |sin| <= 1 bounds the vibrato; the bound's exponent is raised by 1e-6 to stay above exp2's own
    // error (2e-10) and the LFO's rounding.
    const double largestVibrato = fastmath::exp2(depth * octavesPerSemitone + 1e-6);
    largestLowerScale = largestVibrato * lowerScale;
    largestUpperScale = largestVibrato * upperScale;
    trackingPerSemitone = p[tracking] * octavesPerSemitone;

    if (!(p[cutoff] == filterCutoff && p[resonance] == filterResonance))
    {
        filterCutoff = p[cutoff];
        filterResonance = p[resonance];
        for (auto& cache : filters)
            cache.forget();
    }
}

void Tamrask::render(VoicePool& voices, VoiceBatch& batch) noexcept
{
    // A voice alone runs its filter frame by frame beside its oscillators, its state in registers.
    if (batch.count == 1)
    {
        prepareDesigns(0, voices[batch.slots[0]], batch.slots[0], batch);
        renderAlone(voices[batch.slots[0]], batch);
        return;
    }

    // The lanes past the batch filter silence.
    for (std::size_t v = batch.count; v < lanesInUse; ++v)
    {
        silenceLane(v, 0, maxSpanFrames);
        setSpanDesign(v, {});
        steadyDesigns[v] = true;
    }
    lanesInUse = batch.count;
    if (batch.count == 0)
        return;
    for (std::size_t v = 0; v < batch.count; ++v)
    {
        const std::size_t slot = batch.slots[v];
        prepareDesigns(v, voices[slot], slot, batch);
    }
    // Two voices or fewer left over cost less one by one than in a group of four lanes.
    for (std::size_t first = 0; first < batch.count; first += blepPairLanes)
    {
        if (batch.count - first > 2)
        {
            oscillateGroup(voices, batch, first);
            continue;
        }
        for (std::size_t v = first; v < batch.count; ++v)
            oscillate(v, voices[batch.slots[v]], batch,
                      [this, v](std::size_t i, float mix) { frameLanes[i].mix[v] = mix; });
    }
    // Frames after a release has faded filter silence; the voice is freed after the span.
    for (std::size_t v = 0; v < batch.count; ++v)
        silenceLane(v, batch.sounding[v], batch.frames);
    // All voices in one group of four, eight or sixteen lanes: the lanes' recursions are independent, so the
    // more of them side by side, the more of each frame's latency they share.
    if (batch.count > 8)
        filterGroup<16>(voices, batch);
    else if (batch.count > 4)
        filterGroup<8>(voices, batch);
    else
        filterGroup<4>(voices, batch);
}

void Tamrask::prepareDesigns(std::size_t v, const Voice& voice, std::size_t slot, const VoiceBatch& batch) noexcept
{
    const std::size_t frames = batch.sounding[v];
    const float* levels = batch.levels[v].data();
    const double filterEnvelope = p[filterenv];
    const double keyOctaves = trackingPerSemitone * (voice.note - 60);
    LastValueCache<double, StateVariableFilter::Coefficients>& filter = filters[slot];
    auto design = [&](float level) -> const StateVariableFilter::Coefficients& {
        const double octaves = keyOctaves + static_cast<double>(level) * filterEnvelope;
        return filter.get(octaves, [this](double x) {
            const double g = StateVariableFilter::gain(filterCutoff * fastmath::exp2(x), sr);
            return StateVariableFilter::coefficients(static_cast<float>(g), filterResonance);
        });
    };
    std::uint32_t levelMoves = frames == batch.frames ? 0u : 1u;
    for (std::size_t i = 1; i < frames; ++i)
        levelMoves |= static_cast<std::uint32_t>(levels[i] != levels[0]);
    const bool levelHolds = levelMoves == 0;
    steadyDesigns[v] = levelHolds;
    if (levelHolds)
    {
        setSpanDesign(v, design(levels[0]));
        return;
    }
    sweep.keyOctaves = keyOctaves;
    sweep.octavesPerLevel = filterEnvelope;
    sweep.cutoff = filterCutoff;
    sweep.resonance = filterResonance;
    sweep.sampleRate = sr;
    sweep.frames = frames;
    sweep.levels = levels;
    sweepLoop(sweep);
    for (std::size_t i = 0; i < frames; ++i)
        setFrameDesign(v, i, { sweep.g[i], sweep.inverseDenominator[i], sweep.inputGain[i], sweep.twiceG[i] });
    // The cache holds the design of a key it was given; the sweep gave it none.
    filter.forget();
}

template <typename Emit>
void Tamrask::oscillate(std::size_t v, Voice& voice, const VoiceBatch& batch, Emit&& emit) noexcept
{
    const std::size_t frames = batch.sounding[v];
    const double* frequencies = batch.frequencies[v].data();
    const double width = p[pulse];
    const double blend = p[shape];
    // Each oscillator's increment at frame i, and a bound on them over the span: scaling is monotonic, and so
    // is the clamp.
    auto lowerIncrement = [&](std::size_t i) {
        return BlepOscillator::clampIncrement(frequencies[i] * lowerIncrementScales[i]);
    };
    auto upperIncrement = [&](std::size_t i) {
        return BlepOscillator::clampIncrement(frequencies[i] * upperIncrementScales[i]);
    };
    double highestFrequency = frequencies[0];
    if (!batch.steadyPitch)
        for (std::size_t i = 1; i < frames; ++i)
            highestFrequency = std::max(highestFrequency, frequencies[i]);
    const double lowerLargest = BlepOscillator::clampIncrement(highestFrequency * largestLowerScale);
    const double upperLargest = BlepOscillator::clampIncrement(highestFrequency * largestUpperScale);

    // Runs of frames where neither oscillator meets a step take the short form; the frames near a step the
    // whole one, which gives the same samples.
    double lowerPhase = voice.phases[0];
    double upperPhase = voice.phases[1];
    for (std::size_t i = 0; i < frames;)
    {
        const std::size_t run =
            std::min({ BlepOscillator::framesAwayFromSteps(lowerPhase, width, lowerLargest),
                       BlepOscillator::framesAwayFromSteps(upperPhase, width, upperLargest), frames - i });
        if (run == 0)
        {
            const float lower = BlepOscillator::next(lowerPhase, lowerIncrement(i), width, blend);
            const float upper = BlepOscillator::next(upperPhase, upperIncrement(i), width, blend);
            emit(i, (lower + upper) * 0.5f);
            ++i;
            continue;
        }
        for (const std::size_t end = i + run; i < end; ++i)
        {
            const float lower = BlepOscillator::nextAwayFromSteps(lowerPhase, lowerIncrement(i), width, blend);
            const float upper = BlepOscillator::nextAwayFromSteps(upperPhase, upperIncrement(i), width, blend);
            emit(i, (lower + upper) * 0.5f);
        }
    }
    voice.phases[0] = lowerPhase;
    voice.phases[1] = upperPhase;
}

void Tamrask::oscillateGroup(VoicePool& voices, const VoiceBatch& batch, std::size_t first) noexcept
{
    const std::size_t used = std::min(blepPairLanes, batch.count - first);
    BlepPairLanes& lanes = oscillatorLanes;
    lanes.lowerScales = lowerIncrementScales.data();
    lanes.upperScales = upperIncrementScales.data();
    lanes.width = p[pulse];
    lanes.shape = p[shape];
    // A voice that fades out within the span runs on to its end, silenced afterwards and then freed.
    lanes.frames = batch.frames;
    lanes.steadyPitch = batch.steadyPitch;
    // A lane without a voice: frequency 0, half-way to the width, where it meets no step in a span.
    static constexpr std::array<double, maxSpanFrames> noFrequency {};
    for (std::size_t l = 0; l < blepPairLanes; ++l)
    {
        const bool voiced = l < used;
        const Voice* voice = voiced ? &voices[batch.slots[first + l]] : nullptr;
        lanes.frequencies[l] = voiced ? batch.frequencies[first + l].data() : noFrequency.data();
        lanes.lowerPhases[l] = voiced ? voice->phases[0] : 0.5 * lanes.width;
        lanes.upperPhases[l] = voiced ? voice->phases[1] : 0.5 * lanes.width;
    }
    lanes.mix = frameLanes[0].mix.data() + first;
    lanes.mixStride = sizeof(FrameLanes) / sizeof(float);
    oscillatorLoop(lanes);
    for (std::size_t l = 0; l < used; ++l)
    {
        Voice& voice = voices[batch.slots[first + l]];
        voice.phases[0] = lanes.lowerPhases[l];
        voice.phases[1] = lanes.upperPhases[l];
    }
    // The lanes past the batch hold zeros again.
    for (std::size_t l = used; l < blepPairLanes; ++l)
        for (std::size_t i = 0; i < batch.frames; ++i)
            frameLanes[i].mix[first + l] = 0.0f;
}

void Tamrask::renderAlone(Voice& voice, VoiceBatch& batch) noexcept
{
    float* out = batch.outputs[0].data();
    std::array<float, 2> state = voice.filterState;
    if (steadyDesigns[0])
    {
        const StateVariableFilter::Coefficients c { spanDesigns.g[0], spanDesigns.inverseDenominator[0],
                                                    spanDesigns.inputGain[0], spanDesigns.twiceG[0] };
        oscillate(0, voice, batch,
                  [&](std::size_t i, float mix) { out[i] = StateVariableFilter::lowpass(state, mix, c); });
    }
    else
    {
        oscillate(0, voice, batch, [&](std::size_t i, float mix) {
            const FrameLanes& lanes = frameLanes[i];
            out[i] = StateVariableFilter::lowpass(
                state, mix, { lanes.g[0], lanes.inverseDenominator[0], lanes.inputGain[0], lanes.twiceG[0] });
        });
    }
    voice.filterState = state;
}

void Tamrask::setFrameDesign(std::size_t v, std::size_t i, const StateVariableFilter::Coefficients& c) noexcept
{
    FrameLanes& lanes = frameLanes[i];
    lanes.g[v] = c.g;
    lanes.inverseDenominator[v] = c.inverseDenominator;
    lanes.inputGain[v] = c.inputGain;
    lanes.twiceG[v] = c.twiceG;
}

void Tamrask::setSpanDesign(std::size_t v, const StateVariableFilter::Coefficients& c) noexcept
{
    spanDesigns.g[v] = c.g;
    spanDesigns.inverseDenominator[v] = c.inverseDenominator;
    spanDesigns.inputGain[v] = c.inputGain;
    spanDesigns.twiceG[v] = c.twiceG;
}

void Tamrask::silenceLane(std::size_t v, std::size_t from, std::size_t to) noexcept
{
    for (std::size_t i = from; i < to; ++i)
    {
        frameLanes[i].mix[v] = 0.0f;
        setFrameDesign(v, i, {});
    }
}

// StateVariableFilter::lowpass for each lane of a group, over the span's frames, with the designs of the span
// or of each frame.
template <std::size_t lanes, bool steady, typename FrameLanes, typename FilterLanes>
HALVO_INLINE_INTO_BOTH_WIDTHS void filterFrames(FrameLanes* frameLanes, const FilterLanes& span, std::size_t frames,
                                                float* ic1, float* ic2) noexcept
{
    float s1[lanes];
    float s2[lanes];
    for (std::size_t lane = 0; lane < lanes; ++lane)
    {
        s1[lane] = ic1[lane];
        s2[lane] = ic2[lane];
    }
    // Each frame's coefficients and samples are taken into local lanes first, which no store can touch, so
    // that the lanes run side by side; a steady design is taken once.
    float g[lanes];
    float inverseDenominator[lanes];
    float inputGain[lanes];
    float twiceG[lanes];
    auto takeDesign = [&](const FilterLanes& c) {
        for (std::size_t lane = 0; lane < lanes; ++lane)
        {
            g[lane] = c.g[lane];
            inverseDenominator[lane] = c.inverseDenominator[lane];
            inputGain[lane] = c.inputGain[lane];
            twiceG[lane] = c.twiceG[lane];
        }
    };
    if (steady)
        takeDesign(span);
    for (std::size_t i = 0; i < frames; ++i)
    {
        if (!steady)
            takeDesign(frameLanes[i]);
        float x[lanes];
        for (std::size_t lane = 0; lane < lanes; ++lane)
            x[lane] = frameLanes[i].mix[lane];
        float low[lanes];
        for (std::size_t lane = 0; lane < lanes; ++lane)
        {
            const float band =
                (inverseDenominator[lane] * s1[lane] + inputGain[lane] * x[lane]) - inputGain[lane] * s2[lane];
            low[lane] = s2[lane] + g[lane] * band;
            s1[lane] = 2.0f * band - s1[lane];
            s2[lane] += twiceG[lane] * band;
        }
        for (std::size_t lane = 0; lane < lanes; ++lane)
            frameLanes[i].low[lane] = low[lane];
    }
    for (std::size_t lane = 0; lane < lanes; ++lane)
    {
        ic1[lane] = s1[lane];
        ic2[lane] = s2[lane];
    }
}

// The frames with the span's design or with each frame's.
template <std::size_t lanes, typename FrameLanes, typename FilterLanes>
HALVO_INLINE_INTO_BOTH_WIDTHS void filterSpan(FrameLanes* frameLanes, const FilterLanes& span, bool steady,
                                              std::size_t frames, float* ic1, float* ic2) noexcept
{
    if (steady)
        filterFrames<lanes, true>(frameLanes, span, frames, ic1, ic2);
    else
        filterFrames<lanes, false>(frameLanes, span, frames, ic1, ic2);
}

template <std::size_t lanes>
HALVO_WIDE_BUILD void Tamrask::filterWide(FrameLanes* frameLanes, const FilterLanes& span, bool steady,
                                          std::size_t frames, float* ic1, float* ic2) noexcept
{
    filterSpan<lanes>(frameLanes, span, steady, frames, ic1, ic2);
}

template <std::size_t lanes>
void Tamrask::filterBaseline(FrameLanes* frameLanes, const FilterLanes& span, bool steady, std::size_t frames,
                             float* ic1, float* ic2) noexcept
{
    filterSpan<lanes>(frameLanes, span, steady, frames, ic1, ic2);
}

template <std::size_t lanes>
void Tamrask::filterGroup(VoicePool& voices, VoiceBatch& batch) noexcept
{
    const std::size_t frames = batch.frames;
    const std::size_t used = std::min(lanes, batch.count);
    float ic1[lanes] {};
    float ic2[lanes] {};
    for (std::size_t lane = 0; lane < used; ++lane)
    {
        const Voice& voice = voices[batch.slots[lane]];
        ic1[lane] = voice.filterState[0];
        ic2[lane] = voice.filterState[1];
    }

    bool steady = true;
    for (std::size_t lane = 0; lane < lanes; ++lane)
        steady = steady && steadyDesigns[lane];
    if (!steady)
        for (std::size_t lane = 0; lane < lanes; ++lane)
            if (steadyDesigns[lane])
                for (std::size_t i = 0; i < frames; ++i)
                    setFrameDesign(lane, i,
                                   { spanDesigns.g[lane], spanDesigns.inverseDenominator[lane],
                                     spanDesigns.inputGain[lane], spanDesigns.twiceG[lane] });
    (wideFilters ? filterWide<lanes> : filterBaseline<lanes>) (frameLanes.data(), spanDesigns, steady, frames, ic1,
                                                               ic2);

    for (std::size_t lane = 0; lane < used; ++lane)
    {
        Voice& voice = voices[batch.slots[lane]];
        voice.filterState = { ic1[lane], ic2[lane] };
        float* out = batch.outputs[lane].data();
        for (std::size_t i = 0; i < frames; ++i)
            out[i] = frameLanes[i].low[lane];
    }
}

PanGains Tamrask::pan(const Voice& voice, std::size_t slot) noexcept
{
    const auto step = static_cast<float>(static_cast<std::uint32_t>(voice.note) % 7u);
    const float position = (step / 3.0f - 1.0f) * p[spread] * 0.7f;
    return panGains[slot].get(position, [](double q) { return equalPowerPan(static_cast<float>(q)); });
}
} // namespace duzazederu::instrument
