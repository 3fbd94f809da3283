#include "Ulvenna.h"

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

void Ulvenna::updateSettings(const float* p) noexcept
{
    settings.width = p[pulseSlot];
    settings.shape = p[shapeSlot];
    settings.subLevel = p[subSlot];
    settings.mixGain = 1.0f / (1.0f + p[subSlot]);
    settings.driveGain = p[driveSlot] + 1.0f;
    settings.cutoff = p[cutoffSlot];
    settings.resonance = p[resonanceSlot];
    settings.filterEnvelope = p[filterEnvelopeSlot];
    filters.forget();
}

Ulvenna::Increments Ulvenna::incrementsFor(double frequency) const noexcept
{
    const double increment = frequency * secondsPerSample;
    return { BlepOscillator::clampIncrement(increment), BlepOscillator::clampIncrement(increment * 0.5) };
}

StateVariableFilter::Coefficients Ulvenna::designFilter(float level) const noexcept
{
    const double octaves = static_cast<double>(level) * settings.filterEnvelope;
    const double cutoff = settings.cutoff * fastmath::exp2(octaves);
    const auto g = static_cast<float>(StateVariableFilter::gain(cutoff, sr));
    return StateVariableFilter::coefficients(g, settings.resonance);
}
} // namespace duzazederu::instrument
