#include "Xandrio.h"

#include "PhaseAccumulator.h"
#include "engines/common/FastMath.h"
#include "engines/common/MathConstants.h"

#include <algorithm>

namespace duzazederu::instrument
{
namespace
{
constexpr std::array<double, Xandrio::modeCount> modeRatios { 1.0, 2.0, 3.98, 7.03 };
// The strike's phase modulation fades as exp(-6 age).
constexpr double strikeRate = 6.0;
} // namespace

void Xandrio::prepare(double sampleRate) noexcept
{
    sr = sampleRate;
    secondsPerSample = 1.0 / sampleRate;
    for (VoiceDecay& mode : modeDecays)
        mode.forget();
    strike.forget();
    for (auto& cache : panGains)
        cache.forget();
}

void Xandrio::beginSpan(const float* values, const double* lfoSines, std::size_t frames) noexcept
{
    p = values;
    const float depth = p[tremdepth];
    for (std::size_t i = 0; i < frames; ++i)
        tremolo[i] = 1.0f - (0.5f * static_cast<float>(lfoSines[i]) + 0.5f) * depth;
    const double perDecay = 1.0 / p[decay];
    for (std::size_t i = 0; i < modeCount; ++i)
        modeDecays[i].take((1.0 + 1.8 * static_cast<double>(i)) * perDecay, secondsPerSample);
    strike.take(strikeRate, secondsPerSample);
}

void Xandrio::render(VoicePool& voices, VoiceBatch& batch) noexcept
{
    for (std::size_t v = 0; v < batch.count; ++v)
    {
        // Without glide the frequency holds for the span.
        renderVoice(voices[batch.slots[v]], batch.frequencies[v][0], batch.outputs[v].data(), batch.sounding[v]);
    }
}

void Xandrio::renderVoice(Voice& voice, double frequency, float* out, std::size_t frames) noexcept
{
    const double highest = 0.45 * sr;
    const double inharmonicity = p[inharmonic];
    const double modeWeight = static_cast<double>(p[tine]) * p[tone];
    // 2 tine velocity exp(-6 age) radians, in turns.
    const double strikeDepth = 2.0 * p[tine] * voice.velocity / twoPi;

    // Each stage over the whole span, so that the sines are taken several frames at a time: every mode's
    // phases (read before each advance, kept in double) and weighted decays, then the sines in float, mode 0
    // last with mode 1's sine in its phase.
    std::array<std::array<double, maxSpanFrames>, modeCount> phases;
    std::array<std::array<float, maxSpanFrames>, modeCount> gains;
    std::array<double, maxSpanFrames> depths;
    std::array<double, modeCount> phase;
    std::array<double, modeCount> increments;
    std::array<double, modeCount> weights;
    std::array<double, modeCount> decayed;
    std::array<double, modeCount> steps;
    for (std::size_t i = 0; i < modeCount; ++i)
    {
        const auto k = static_cast<double>(i);
        const double modeFrequency = (1.0 + inharmonicity * k * k) * modeRatios[i] * frequency;
        increments[i] = std::min(modeFrequency, highest) * secondsPerSample;
        weights[i] = modeFrequency < highest ? (i == 0 ? 1.0 : modeWeight / (k + 1.0)) : 0.0;
        phase[i] = voice.phases[i];
        decayed[i] = modeDecays[i].start(voice);
        steps[i] = modeDecays[i].step();
    }
    double strikeDecay = strike.start(voice);
    // The modes side by side, each a chain of its own from frame to frame.
    for (std::size_t n = 0; n < frames; ++n)
    {
        for (std::size_t i = 0; i < modeCount; ++i)
        {
            phases[i][n] = phase[i];
            advancePhase(phase[i], increments[i]);
            gains[i][n] = static_cast<float>(weights[i] * decayed[i]);
            decayed[i] *= steps[i];
        }
        depths[n] = strikeDepth * strikeDecay;
        strikeDecay *= strike.step();
    }
    for (std::size_t i = 0; i < modeCount; ++i)
    {
        voice.phases[i] = phase[i];
        modeDecays[i].store(voice, decayed[i]);
    }
    strike.store(voice, strikeDecay);

    std::array<float, maxSpanFrames> sums;
    for (std::size_t n = 0; n < frames; ++n)
    {
        const float modulator = fastmath::lanes::sinTurns(static_cast<float>(phases[1][n]));
        const auto struck = static_cast<float>(phases[0][n] + depths[n] * modulator);
        sums[n] = fastmath::lanes::sinTurns(struck) * gains[0][n] + modulator * gains[1][n];
    }
    for (std::size_t i = 2; i < modeCount; ++i)
        for (std::size_t n = 0; n < frames; ++n)
            sums[n] += fastmath::lanes::sinTurns(static_cast<float>(phases[i][n])) * gains[i][n];

    const float driveGain = p[drive] + 1.0f;
    const float driveScale = 1.0f / (0.5f * p[drive] + 1.0f);
    for (std::size_t n = 0; n < frames; ++n)
        out[n] = fastmath::lanes::tanh(driveGain * sums[n]) * driveScale * tremolo[n];
}

PanGains Xandrio::pan(const Voice& voice, std::size_t slot) noexcept
{
    const float position = static_cast<float>(voice.note - 60) * (0.25f / 60.0f);
    return panGains[slot].get(position, [](double q) { return equalPowerPan(static_cast<float>(q)); });
}
} // namespace duzazederu::instrument
