#include "Ulvenna.h"

#include "BlepOscillator.h"
#include "engines/common/FastMath.h"

#include <cmath>

namespace duzazederu::instrument
{
namespace
{
enum Slot
{
    shapeSlot = 5,
    pulseSlot = 6,
    subSlot = 7,
    cutoffSlot = 8,
    resonanceSlot = 9,
    filterEnvelopeSlot = 10,
    driveSlot = 12,
};
} // namespace

void Ulvenna::prepare(double sampleRate) noexcept
{
    sr = sampleRate;
    secondsPerSample = 1.0 / sampleRate;
    increments.forget();
    filters.forget();
}

// The product is monophonic: the batch holds voice 0 or nothing, rendered here without a call per voice.
void Ulvenna::render(VoicePool& voices, VoiceBatch& batch, const float* p) noexcept
{
    if (batch.count == 0)
        return;
    Voice& voice = voices[batch.slots[0]];
    const Increments dt = increments.get(batch.frequencies[0], [this](double f) {
        const double increment = f * secondsPerSample;
        return Increments { BlepOscillator::clampIncrement(increment),
                            BlepOscillator::clampIncrement(increment * 0.5) };
    });
    const float main = BlepOscillator::next(voice.phases[0], dt.main, p[pulseSlot], p[shapeSlot]);
    const float sub = BlepOscillator::next(voice.phases[1], dt.sub, 0.5, 1.0);
    const float subLevel = p[subSlot];
    // The reciprocal does not wait for the oscillators.
    const float mix = (main + sub * subLevel) * (1.0f / (1.0f + subLevel));
    const float driven = fastmath::tanh((p[driveSlot] + 1.0f) * mix);

    // The filter's coefficients for fc = cutoff 2^(level filterenv) and the resonance.
    const FilterKey key { static_cast<double>(voice.level) * p[filterEnvelopeSlot], p[cutoffSlot], p[resonanceSlot] };
    const StateVariableFilter::Coefficients& filter = filters.get(key, [this](const FilterKey& k) {
        const double cutoff = std::get<1>(k) * fastmath::exp2(std::get<0>(k));
        const auto g = static_cast<float>(StateVariableFilter::gain(cutoff, sr));
        return StateVariableFilter::coefficients(g, std::get<2>(k));
    });
    batch.outputs[0] = StateVariableFilter::lowpass(voice.filterState, driven, filter);
}
} // namespace duzazederu::instrument
