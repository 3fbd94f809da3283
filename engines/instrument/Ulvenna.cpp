#include "Ulvenna.h"

namespace duzazederu::instrument
{
void Ulvenna::prepare(double sampleRate) noexcept
{
    sr = sampleRate;
    secondsPerSample = 1.0 / sampleRate;
    increments.forget();
    filters.forget();
}

void Ulvenna::updateSettings(const float* p) noexcept
{
    settings.width = p[pulse];
    settings.shape = p[shape];
    settings.subLevel = p[sub];
    settings.mixGain = 1.0f / (1.0f + p[sub]);
    settings.driveGain = p[drive] + 1.0f;
    settings.cutoff = p[cutoff];
    settings.resonance = p[resonance];
    settings.filterEnvelope = p[filterenv];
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
    const double fc = settings.cutoff * fastmath::exp2(octaves);
    const auto g = static_cast<float>(StateVariableFilter::gain(fc, sr));
    return StateVariableFilter::coefficients(g, settings.resonance);
}
} // namespace duzazederu::instrument
