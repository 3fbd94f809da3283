#include "Tamrask.h"

#include "BlepOscillator.h"
#include "engines/common/FastMath.h"

#include <cmath>
#include <cstdint>

namespace duzazederu::instrument
{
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
    for (std::size_t v = 0; v < batch.count; ++v)
    {
        const std::size_t slot = batch.slots[v];
        renderVoice(voices[slot], slot, batch.frequencies[v].data(), batch.levels[v].data(), batch.outputs[v].data(),
                    batch.sounding[v]);
    }
}

void Tamrask::renderVoice(Voice& voice, std::size_t slot, const double* frequencies, const float* levels, float* out,
                          std::size_t frames) noexcept
{
    const double width = p[pulse];
    const double blend = p[shape];
    const double filterEnvelope = p[filterenv];
    const double keyOctaves = trackingPerSemitone * (voice.note - 60);
    LastValueCache<double, StateVariableFilter::Coefficients>& filter = filters[slot];
    double lowerPhase = voice.phases[0];
    double upperPhase = voice.phases[1];
    std::array<float, 2> state = voice.filterState;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double frequency = frequencies[i];
        const float lower = BlepOscillator::next(
            lowerPhase, BlepOscillator::clampIncrement(frequency * lowerIncrementScales[i]), width, blend);
        const float upper = BlepOscillator::next(
            upperPhase, BlepOscillator::clampIncrement(frequency * upperIncrementScales[i]), width, blend);
        const float mix = (lower + upper) * 0.5f;

        const double octaves = keyOctaves + static_cast<double>(levels[i]) * filterEnvelope;
        const StateVariableFilter::Coefficients& c = filter.get(octaves, [this](double x) {
            const double g = StateVariableFilter::gain(filterCutoff * fastmath::exp2(x), sr);
            return StateVariableFilter::coefficients(static_cast<float>(g), filterResonance);
        });
        out[i] = StateVariableFilter::lowpass(state, mix, c);
    }
    voice.phases[0] = lowerPhase;
    voice.phases[1] = upperPhase;
    voice.filterState = state;
}

PanGains Tamrask::pan(const Voice& voice, std::size_t slot) noexcept
{
    const auto step = static_cast<float>(static_cast<std::uint32_t>(voice.note) % 7u);
    const float position = (step / 3.0f - 1.0f) * p[spread] * 0.7f;
    return panGains[slot].get(position, [](double q) { return equalPowerPan(static_cast<float>(q)); });
}
} // namespace duzazederu::instrument
