#include "Ulvenna.h"

#include "BlepOscillator.h"
#include "StateVariableFilter.h"
#include "Transcendentals.h"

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
    cutoffFactors.reset();
    filterGains.reset();
}

void Ulvenna::render(VoicePool& voices, VoiceBatch& batch, const float* p) noexcept
{
    renderEachVoice(*this, voices, batch, p);
}

float Ulvenna::renderVoice(Voice& voice, std::size_t, double frequency, const float* p) noexcept
{
    const double increment = frequency * secondsPerSample;
    const float main = BlepOscillator::next(voice.phases[0], BlepOscillator::clampIncrement(increment), p[pulseSlot], p[shapeSlot]);
    const float sub = BlepOscillator::next(voice.phases[1], BlepOscillator::clampIncrement(increment * 0.5), 0.5, 1.0);
    const float subLevel = p[subSlot];
    const float mix = (main + sub * subLevel) / (1.0f + subLevel);
    const float driven = hyperbolicTangent((p[driveSlot] + 1.0f) * mix);

    const double octaves = static_cast<double>(voice.level) * p[filterEnvelopeSlot];
    const double cutoff = p[cutoffSlot] * cutoffFactors(octaves, [](double x) { return std::pow(2.0, x); });
    const double g = filterGains(cutoff, [this](double fc) { return StateVariableFilter::gain(fc, sr); });
    return StateVariableFilter::lowpass(voice.filterState, driven, static_cast<float>(g), p[resonanceSlot]);
}
} // namespace duzazederu::instrument
