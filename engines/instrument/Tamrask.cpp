#include "Tamrask.h"

#include "BlepOscillator.h"
#include "StateVariableFilter.h"
#include "engines/common/FastMath.h"

#include <cmath>
#include <cstdint>

namespace duzazederu::instrument
{
namespace
{
enum Slot
{
    shapeSlot = 5,
    detuneSlot = 6,
    pulseSlot = 7,
    cutoffSlot = 8,
    resonanceSlot = 9,
    filterEnvelopeSlot = 10,
    trackingSlot = 11,
    vibratoDepthSlot = 13,
    spreadSlot = 14,
};
} // namespace

void Tamrask::prepare(double sampleRate) noexcept
{
    sr = sampleRate;
    lowerDetuneScales.forget();
    upperDetuneScales.forget();
    for (auto& cache : cutoffFactors)
        cache.forget();
    for (auto& cache : filterGains)
        cache.forget();
    for (auto& cache : panGains)
        cache.forget();
}

void Tamrask::beginFrame(const float* p, double lfoPhase) noexcept
{
    constexpr double octavesPerSemitone = 1.0 / 12.0;
    const double semitones = fastmath::sinTurns(lfoPhase) * p[vibratoDepthSlot];
    const double vibrato = fastmath::exp2(semitones * octavesPerSemitone);
    const double cents = p[detuneSlot];
    lowerIncrementScale =
        vibrato * lowerDetuneScales.get(cents, [this](double c) { return 1.0 / (std::pow(2.0, c / 2400.0) * sr); });
    upperIncrementScale = vibrato * upperDetuneScales.get(cents, [this](double c) { return std::pow(2.0, c / 2400.0) / sr; });
    trackingPerSemitone = p[trackingSlot] * octavesPerSemitone;
}

void Tamrask::render(VoicePool& voices, VoiceBatch& batch, const float* p) noexcept
{
    renderEachVoice(*this, voices, batch, p);
}

float Tamrask::renderVoice(Voice& voice, std::size_t slot, double frequency, const float* p) noexcept
{
    const double width = p[pulseSlot];
    const double shape = p[shapeSlot];
    const float lower = BlepOscillator::next(voice.phases[0], BlepOscillator::clampIncrement(frequency * lowerIncrementScale), width, shape);
    const float upper = BlepOscillator::next(voice.phases[1], BlepOscillator::clampIncrement(frequency * upperIncrementScale), width, shape);
    const float mix = (lower + upper) * 0.5f;

    const double octaves = trackingPerSemitone * (voice.note - 60) + static_cast<double>(voice.level) * p[filterEnvelopeSlot];
    const double cutoff = p[cutoffSlot] * cutoffFactors[slot].get(octaves, [](double x) { return fastmath::exp2(x); });
    const double g = filterGains[slot].get(cutoff, [this](double fc) { return StateVariableFilter::gain(fc, sr); });
    return StateVariableFilter::lowpass(voice.filterState, mix, static_cast<float>(g), p[resonanceSlot]);
}

PanGains Tamrask::pan(const Voice& voice, std::size_t slot, const float* p) noexcept
{
    const auto step = static_cast<float>(static_cast<std::uint32_t>(voice.note) % 7u);
    const float position = (step / 3.0f - 1.0f) * p[spreadSlot] * 0.7f;
    return panGains[slot].get(position, [](double q) { return equalPowerPan(static_cast<float>(q)); });
}
} // namespace duzazederu::instrument
