#include "Yelvard.h"

#include <cmath>

namespace duzazederu::instrument
{
namespace
{
// Bank indices counted from the key's 16' wheel, which is bank index note (a key reads bank index note + 12 + s
// for the wheel s semitones away): the drawbars at s = -12, +7, 0, +12, +19, +24, +28, +31, +36, the footages
// as their nearest tempered wheels, the percussion's harmonics at +12 and +19, and the neighbour at +1.
constexpr std::array<std::size_t, Yelvard::drawbarCount> drawbarOffsets { 0, 19, 12, 24, 31, 36, 40, 43, 48 };
constexpr std::size_t secondHarmonic = 24;
constexpr std::size_t thirdHarmonic = 31;
constexpr std::size_t neighbour = 13;
constexpr double voiceScale = 0.23;

// 0 at 0; 10^(0.15 (d - 8)), 3 dB a step and unity at 8, fading linearly to silence over the last step.
double drawbarGain(double d) noexcept
{
    if (d <= 0.0)
        return 0.0;
    const double gain = std::pow(10.0, 0.15 * (d - 8.0));
    return d < 1.0 ? gain * d : gain;
}
} // namespace

void Yelvard::prepare(double sampleRate) noexcept
{
    secondsPerSample = 1.0 / sampleRate;
    wheels.prepare(sampleRate);
    for (auto& cache : drawbarGainCache)
        cache.forget();
    percussionDecay.forget();
}

void Yelvard::beginSpan(const float* values, const double* lfoSines, std::size_t frames) noexcept
{
    p = values;
    for (std::size_t b = 0; b < drawbarCount; ++b)
        drawbarGains[b] = drawbarGainCache[b].get(p[draw16 + b], drawbarGain);
    const float width = 0.7f * p[depth];
    for (std::size_t i = 0; i < frames; ++i)
        pans[i] = equalPowerPan(width * static_cast<float>(lfoSines[i]));
    percussionDecay.take(1.0 / p[percdecay], secondsPerSample);
}

void Yelvard::render(VoicePool& voices, VoiceBatch& batch) noexcept
{
    const double percussionLevel = p[percussion];
    const std::size_t percussionWheel = p[percharm] >= 2.5f ? thirdHarmonic : secondHarmonic;
    const double leak = p[leakage];
    std::array<double, voiceCount> percussions;
    for (std::size_t v = 0; v < batch.count; ++v)
        percussions[v] = percussionDecay.start(voices[batch.slots[v]]);

    for (std::size_t n = 0; n < batch.frames; ++n)
    {
        const double* wheel = wheels.outputs();
        for (std::size_t v = 0; v < batch.count; ++v)
        {
            const double* key = wheel + voices[batch.slots[v]].note;
            double sum = 0.0;
            for (std::size_t b = 0; b < drawbarCount; ++b)
                sum += drawbarGains[b] * key[drawbarOffsets[b]];
            const double struck = key[percussionWheel] * percussionLevel * percussions[v];
            percussions[v] *= percussionDecay.step();
            batch.outputs[v][n] = static_cast<float>((sum + struck + leak * key[neighbour]) * voiceScale);
        }
        wheels.advance();
    }

    for (std::size_t v = 0; v < batch.count; ++v)
        percussionDecay.store(voices[batch.slots[v]], percussions[v]);
}
} // namespace duzazederu::instrument
