#include "Abrivo.h"

#include <cmath>

namespace duzazederu::instrument
{
void Abrivo::prepare(double sampleRate) noexcept
{
    highest = 0.44 * sampleRate;
    secondsPerSubStep = 0.5 / sampleRate;
    noiseGenerator.reset();
}

void Abrivo::updateSettings(const float* p) noexcept
{
    settings.tune = std::pow(2.0, p[pitch] / 12.0);
    settings.dropOctaves = p[drop] / 12.0;
    settings.dropRate = 1.0 / p[dropdecay];
    settings.driveGain = p[drive] + 1.0f;
    settings.click = p[click];
}
} // namespace duzazederu::instrument
