#include "Ulvenna.h"

#include "BlepOscillator.h"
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
    increments.reset();
    cutoffFactors.reset();
    filterValid = false;
}

// Inline: render, its only caller, takes the body in and saves a call per sample.
float Ulvenna::renderVoice(Voice& voice, std::size_t, double frequency, const float* p) noexcept
{
    const Increments dt = increments(frequency, [this](double f) {
        const double increment = f * secondsPerSample;
        return Increments { BlepOscillator::clampIncrement(increment), BlepOscillator::clampIncrement(increment * 0.5) };
    });
    const float main = BlepOscillator::next(voice.phases[0], dt.main, p[pulseSlot], p[shapeSlot]);
    const float sub = BlepOscillator::next(voice.phases[1], dt.sub, 0.5, 1.0);
    const float subLevel = p[subSlot];
    // The reciprocal does not wait for the oscillators.
    const float mix = (main + sub * subLevel) * (1.0f / (1.0f + subLevel));
    const float driven = hyperbolicTangent((p[driveSlot] + 1.0f) * mix);

    const double octaves = static_cast<double>(voice.level) * p[filterEnvelopeSlot];
    const double cutoff = p[cutoffSlot] * cutoffFactors(octaves, [](double x) { return std::pow(2.0, x); });
    const float resonance = p[resonanceSlot];
    if (!filterValid || cutoff != filterCutoff || resonance != filterResonance)
    {
        filterCutoff = cutoff;
        filterResonance = resonance;
        filterValid = true;
        filter = StateVariableFilter::coefficients(static_cast<float>(StateVariableFilter::gain(cutoff, sr)), resonance);
    }
    return StateVariableFilter::lowpass(voice.filterState, driven, filter);
}

void Ulvenna::render(VoicePool& voices, VoiceBatch& batch, const float* p) noexcept
{
    renderEachVoice(*this, voices, batch, p);
}
} // namespace duzazederu::instrument
