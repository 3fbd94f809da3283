#include "Abrivo.h"

#include "PhaseAccumulator.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace duzazederu::instrument
{
void Abrivo::prepare(double sampleRate) noexcept
{
    sr = sampleRate;
    secondsPerSample = 1.0 / sampleRate;
    secondsPerSubStep = 0.5 / sampleRate;
    tunings.forget();
    dropFall.forget();
    clickFall.forget();
    noiseGenerator.reset();
}

void Abrivo::beginSpan(const float* values, const double*, std::size_t) noexcept
{
    p = values;
    dropFall.take(1.0 / p[dropdecay], secondsPerSample);
    clickFall.take(clickRate, secondsPerSample);
}

void Abrivo::render(VoicePool& voices, VoiceBatch& batch) noexcept
{
    // Voice 0 is the only one.
    if (batch.count == 0)
        return;
    Voice& voice = voices[batch.slots[0]];
    const std::size_t frames = batch.sounding[0];
    const double* frequencies = batch.frequencies[0].data();
    const double highest = 0.44 * sr;
    const double tune = tunings.get(p[pitch], [](double semitones) { return std::pow(2.0, semitones / 12.0); });
    const double dropOctaves = p[drop] / 12.0;
    const float clickAmount = p[click];
    const float driveGain = p[drive] + 1.0f;

    // Both sub-steps of every frame: their phases, read before each advance, and the click's level.
    std::array<double, 2 * maxSpanFrames> phases;
    std::array<float, 2 * maxSpanFrames> clicks;
    double phase = voice.phases[0];
    double fall = dropFall.start(voice);
    double clickFallen = clickFall.start(voice);
    for (std::size_t i = 0; i < frames; ++i)
    {
        // Once the drop is below 1e-16 octave, 2^drop is 1 exactly.
        const double dropping = dropOctaves * fall;
        const double bent = frequencies[i] * tune * (dropping > 1.0e-16 ? fastmath::exp2(dropping) : 1.0);
        const double increment = std::min(bent, highest) * secondsPerSubStep;
        const float clickLevel = static_cast<float>(clickFallen) * clickAmount;
        for (std::size_t step = 2 * i; step < 2 * i + 2; ++step)
        {
            phases[step] = phase;
            advancePhase(phase, increment);
            clicks[step] = clickLevel;
        }
        fall *= dropFall.step();
        clickFallen *= clickFall.step();
    }
    voice.phases[0] = phase;
    dropFall.store(voice, fall);
    clickFall.store(voice, clickFallen);

    std::array<float, 2 * maxSpanFrames> noise;
    for (std::size_t step = 0; step < 2 * frames; ++step)
        noise[step] = noiseGenerator.next();
    std::array<float, 2 * maxSpanFrames> driven;
    for (std::size_t step = 0; step < 2 * frames; ++step)
        driven[step] =
            driveGain * (fastmath::lanes::sinTurns(static_cast<float>(phases[step])) + noise[step] * clicks[step]);
    std::array<float, 2 * maxSpanFrames> shaped;
    for (std::size_t step = 0; step < 2 * frames; ++step)
        shaped[step] = 0.5f * fastmath::lanes::tanh(driven[step]);
    float* out = batch.outputs[0].data();
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = shaped[2 * i] + shaped[2 * i + 1];
}
} // namespace duzazederu::instrument
