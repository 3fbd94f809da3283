// Voices rendered side by side sound exactly as they do one at a time: the lanes of paired oscillators give
// BlepOscillator's samples, Tamrask's voices in a batch give the samples each gives alone, and the builds for
// the baseline processor and for processors with wider vectors agree bit for bit.
#include "InstrumentTestSupport.h"

#include "engines/common/WideBuild.h"
#include "engines/instrument/BlepOscillator.h"
#include "engines/instrument/BlepPairLanes.h"
#include "engines/instrument/Tamrask.h"
#include "engines/instrument/VoiceBatch.h"
#include "engines/instrument/VoicePool.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace duzazederu;
using namespace duzazederu::instrument;

HALVO_WIDE_BUILD void runWide(BlepPairLanes& lanes) noexcept
{
    runBlepPairs(lanes);
}

void runBaseline(BlepPairLanes& lanes) noexcept
{
    runBlepPairs(lanes);
}

std::uint32_t bitsOf(float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

struct LaneCase
{
    const char* name;
    std::array<double, blepPairLanes> frequencies; // Hz at 48 kHz
    double width;
    double shape;
    double vibratoDepth; // relative swing of the increments from frame to frame
    bool gliding;
};

// Where the steps fall: close notes and far ones, increments held at both limits (a frequency of 0 and one
// above 0.45 of the rate), widths at both ends and in the middle, saw, pulse and blends.
const LaneCase laneCases[] = {
    { "chord, saw and pulse blended", { 130.8, 261.6, 523.3, 1046.5 }, 0.5, 0.25, 0.001, false },
    { "pure saw, wide vibrato", { 98.0, 440.0, 3520.0, 7040.0 }, 0.5, 0.0, 0.06, false },
    { "narrow pulse", { 55.0, 880.0, 2093.0, 12543.9 }, 0.1, 1.0, 0.01, false },
    { "wide pulse, gliding", { 61.7, 277.2, 1661.2, 4186.0 }, 0.9, 0.8, 0.003, true },
    { "increments at both limits", { 0.0, 23000.0, 21600.0, 1.0 }, 0.5, 0.6, 0.02, false },
    { "one frequency in every lane", { 440.0, 440.0, 440.0, 440.0 }, 0.3, 0.5, 0.0, false },
};

TEST(OscillatorLanes, PairsOfOscillatorsSideBySideGiveTheSamplesOfOneAtATime)
{
    constexpr std::size_t spans = 200;
    constexpr std::size_t frames = maxSpanFrames;
    for (const LaneCase& c : laneCases)
    {
        for (const bool wide : { true, false })
        {
            if (wide && !processorHasWideVectors())
                continue;
            SCOPED_TRACE(std::string(c.name) + (wide ? ", wide build" : ", baseline build"));
            auto lanes = std::make_unique<BlepPairLanes>();
            std::array<double, frames> lowerScales {};
            std::array<double, frames> upperScales {};
            std::array<std::array<double, frames>, blepPairLanes> frequencies {};
            std::vector<float> mix(frames * blepPairLanes);
            std::mt19937 random(7);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            // Reference oscillators, one at a time, from the same phases.
            std::array<double, blepPairLanes> lowerPhases {};
            std::array<double, blepPairLanes> upperPhases {};
            for (std::size_t l = 0; l < blepPairLanes; ++l)
            {
                lowerPhases[l] = lanes->lowerPhases[l] = unit(random);
                upperPhases[l] = lanes->upperPhases[l] = unit(random);
            }
            std::size_t frame = 0;
            for (std::size_t span = 0; span < spans; ++span)
            {
                for (std::size_t i = 0; i < frames; ++i, ++frame)
                {
                    const double vibrato = 1.0 + c.vibratoDepth * std::sin(0.003 * static_cast<double>(frame));
                    lowerScales[i] = vibrato / (1.003 * instrumenttest::rate);
                    upperScales[i] = vibrato * 1.003 / instrumenttest::rate;
                    for (std::size_t l = 0; l < blepPairLanes; ++l)
                        frequencies[l][i] = c.gliding
                                                ? c.frequencies[l] * (1.0 + 1e-4 * static_cast<double>(frame % 997))
                                                : c.frequencies[l];
                }
                lanes->lowerScales = lowerScales.data();
                lanes->upperScales = upperScales.data();
                lanes->width = c.width;
                lanes->shape = c.shape;
                lanes->frames = frames;
                lanes->steadyPitch = !c.gliding;
                for (std::size_t l = 0; l < blepPairLanes; ++l)
                    lanes->frequencies[l] = frequencies[l].data();
                lanes->mix = mix.data();
                lanes->mixStride = blepPairLanes;
                (wide ? runWide : runBaseline)(*lanes);

                for (std::size_t i = 0; i < frames; ++i)
                    for (std::size_t l = 0; l < blepPairLanes; ++l)
                    {
                        const double frequency = frequencies[l][c.gliding ? i : 0];
                        const float lower = BlepOscillator::next(
                            lowerPhases[l], BlepOscillator::clampIncrement(frequency * lowerScales[i]), c.width,
                            c.shape);
                        const float upper = BlepOscillator::next(
                            upperPhases[l], BlepOscillator::clampIncrement(frequency * upperScales[i]), c.width,
                            c.shape);
                        const float expected = (lower + upper) * 0.5f;
                        ASSERT_EQ(bitsOf(mix[i * blepPairLanes + l]), bitsOf(expected))
                            << "span " << span << ", frame " << i << ", lane " << l;
                    }
                for (std::size_t l = 0; l < blepPairLanes; ++l)
                {
                    ASSERT_EQ(lanes->lowerPhases[l], lowerPhases[l]) << "span " << span << ", lane " << l;
                    ASSERT_EQ(lanes->upperPhases[l], upperPhases[l]) << "span " << span << ", lane " << l;
                }
            }
        }
    }
}

// Tamrask driven as the instrument frame drives it, a span of 64 frames at a time: every voice's envelope levels
// rise, fall and hold, so that its filter is designed frame by frame and once per span in turn.
class TamraskSpans
{
public:
    explicit TamraskSpans(bool baseline)
    {
        if (baseline)
            tamrask.useBaselineBuild();
        tamrask.prepare(instrumenttest::rate);
        const auto descriptor = buildInstrumentDescriptor(Tamrask::catalogId);
        for (int i = 0; i < descriptor.parameterCount; ++i)
            values[static_cast<std::size_t>(i)] = descriptor.parameters[i].defaultValue;
        values[Tamrask::lfodepth] = 0.4f;
    }

    // Starts note n at phases that put its steps on frames of their own.
    void start(std::int32_t note, double lowerPhase, double upperPhase)
    {
        const std::size_t slot = voices.start(note, 0.8f, 0);
        voices[slot].phases[0] = lowerPhase;
        voices[slot].phases[1] = upperPhase;
        slots.push_back(slot);
    }

    // The voices' samples of one span, voice after voice.
    std::vector<float> span(std::size_t index)
    {
        constexpr std::size_t frames = maxSpanFrames;
        std::array<double, frames> lfoSines {};
        for (std::size_t i = 0; i < frames; ++i)
            lfoSines[i] = std::sin(0.0065 * static_cast<double>(index * frames + i));
        tamrask.beginSpan(values.data(), lfoSines.data(), frames);
        batch->count = slots.size();
        batch->frames = frames;
        batch->steadyPitch = true;
        for (std::size_t v = 0; v < slots.size(); ++v)
        {
            const Voice& voice = voices[slots[v]];
            batch->slots[v] = slots[v];
            batch->sounding[v] = frames;
            batch->ends[v] = false;
            batch->frequencies[v].fill(instrumenttest::equalTempered(voice.note));
            for (std::size_t i = 0; i < frames; ++i)
            {
                // Rising over the first spans, falling over the next, then held; voices apart.
                const double t =
                    static_cast<double>(index * frames + i) / 1000.0 + 0.1 * static_cast<double>(voice.note % 5);
                const double level = index < 24 ? std::min(t, 1.0) : 0.5 + 0.5 * std::exp(-(t - 1.536));
                batch->levels[v][i] = index >= 40 ? 0.7f : static_cast<float>(level);
            }
        }
        tamrask.render(voices, *batch);
        std::vector<float> samples;
        for (std::size_t v = 0; v < slots.size(); ++v)
            samples.insert(samples.end(), batch->outputs[v].begin(), batch->outputs[v].begin() + frames);
        return samples;
    }

private:
    Tamrask tamrask;
    VoicePool voices;
    std::unique_ptr<VoiceBatch> batch = std::make_unique<VoiceBatch>();
    std::array<float, maxParameters> values {};
    std::vector<std::size_t> slots;
};

constexpr std::array<std::int32_t, 6> batchNotes { 36, 48, 55, 64, 79, 96 };

double lowerPhaseOf(std::size_t v)
{
    return 0.137 * static_cast<double>(v + 1);
}

double upperPhaseOf(std::size_t v)
{
    return 0.9 - 0.113 * static_cast<double>(v);
}

TEST(OscillatorLanes, TamraskVoicesInABatchSoundAsEachAlone)
{
    // Six voices: one group of four side by side and one of two beside two empty lanes.
    TamraskSpans together(false);
    std::vector<std::unique_ptr<TamraskSpans>> alone;
    for (std::size_t v = 0; v < batchNotes.size(); ++v)
    {
        together.start(batchNotes[v], lowerPhaseOf(v), upperPhaseOf(v));
        alone.push_back(std::make_unique<TamraskSpans>(false));
        alone.back()->start(batchNotes[v], lowerPhaseOf(v), upperPhaseOf(v));
    }
    constexpr std::size_t frames = maxSpanFrames;
    for (std::size_t index = 0; index < 48; ++index)
    {
        const std::vector<float> mixed = together.span(index);
        for (std::size_t v = 0; v < batchNotes.size(); ++v)
        {
            const std::vector<float> own = alone[v]->span(index);
            for (std::size_t i = 0; i < frames; ++i)
                ASSERT_EQ(bitsOf(mixed[v * frames + i]), bitsOf(own[i]))
                    << "note " << batchNotes[v] << ", span " << index << ", frame " << i;
        }
    }
}

TEST(OscillatorLanes, TamraskSoundsTheSameBitForBitInBothBuilds)
{
    if (!processorHasWideVectors())
        GTEST_SKIP() << "this processor runs the baseline build only";
    TamraskSpans chosen(false);
    TamraskSpans baseline(true);
    for (std::size_t v = 0; v < batchNotes.size(); ++v)
    {
        chosen.start(batchNotes[v], lowerPhaseOf(v), upperPhaseOf(v));
        baseline.start(batchNotes[v], lowerPhaseOf(v), upperPhaseOf(v));
    }
    for (std::size_t index = 0; index < 48; ++index)
    {
        const std::vector<float> a = chosen.span(index);
        const std::vector<float> b = baseline.span(index);
        for (std::size_t n = 0; n < a.size(); ++n)
            ASSERT_EQ(bitsOf(a[n]), bitsOf(b[n])) << "span " << index << ", sample " << n;
    }
}
} // namespace
