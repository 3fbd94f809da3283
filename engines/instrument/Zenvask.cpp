#include "Zenvask.h"

#include "NoteFrequency.h"
#include "PhaseAccumulator.h"
#include "engines/common/FastMath.h"
#include "engines/common/MathConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <type_traits>

namespace duzazederu::instrument
{
namespace
{
using Span = std::array<float, maxSpanFrames>;

// The clap's bursts after the first, at 11 and 23 ms, each e^(t0 / 5 ms) times the first's decay.
constexpr double burstTime = 0.005;
constexpr double secondBurst = 0.011;
constexpr double thirdBurst = 0.023;

// A drum's decay: time constant tau in seconds, or tau L when it follows the kit's length.
struct DecayTime
{
    double tau;
    bool followsLength;
};

// Per kind, its decays in the order the voice keeps them; unused places have tau 0.
constexpr std::array<std::array<DecayTime, Zenvask::maxDecays>, Zenvask::drumKinds> decayTimes { {
    { { { 0.025, false }, { 0.65, true }, { 0.008, false } } },   // kick: sweep, body, click
    { { { 0.17, true }, { 0.32, true }, { 0.0, false } } },       // snare: tones, noise
    { { { 0.09, true }, { 0.0, false }, { 0.0, false } } },       // closed hat
    { { { 0.65, true }, { 0.0, false }, { 0.0, false } } },       // open hat
    { { { 0.25, true }, { burstTime, false }, { 0.0, false } } }, // clap: tail, bursts
    { { { 0.02, false }, { 0.55, true }, { 0.0, false } } },      // tom: sweep, body
    { { { 1.5, true }, { 0.0, false }, { 0.0, false } } },        // cymbal / bell
    { { { 0.25, true }, { 0.0, false }, { 0.0, false } } },       // cowbell
} };

// The inharmonic partials of the hats and the cymbal, over their base frequency.
constexpr std::array<double, Zenvask::maxOscillators> metalRatios { 1.0, 1.342, 1.791, 2.137, 2.641, 3.173 };
constexpr double hatBase = 3700.0;
constexpr double cymbalBase = 1290.0;

// sin(2 pi phase) for each frame of the drum's first `count` oscillators, on its voice phases 0 to count - 1, at
// frequency(k, n) for oscillator k and frame n: each phase read before its advance by min(f, highest) / sr. The
// oscillators advance side by side, each a chain of its own from frame to frame.
template <std::size_t count, typename Frequency>
void oscillate(Voice& voice, Frequency frequency, double highest, double secondsPerSample,
               std::array<Span, Zenvask::maxOscillators>& sines, std::size_t frames) noexcept
{
    std::array<std::array<double, maxSpanFrames>, count> phases;
    std::array<double, count> phase;
    for (std::size_t k = 0; k < count; ++k)
        phase[k] = voice.phases[k];
    for (std::size_t n = 0; n < frames; ++n)
    {
        for (std::size_t k = 0; k < count; ++k)
        {
            phases[k][n] = phase[k];
            advancePhase(phase[k], std::min(frequency(k, n), highest) * secondsPerSample);
        }
    }
    for (std::size_t k = 0; k < count; ++k)
    {
        voice.phases[k] = phase[k];
        for (std::size_t n = 0; n < frames; ++n)
            sines[k][n] = fastmath::lanes::sinTurns(static_cast<float>(phases[k][n]));
    }
}
} // namespace

void Zenvask::hit(VoicePool& voices, std::int32_t note, float velocity) noexcept
{
    const std::optional<DrumKind> kind = drumKindOf(note);
    if (!kind)
        return;
    if (*kind == closedHat)
        for (std::size_t i = 0; i < voiceCount; ++i)
            if (voices[i].sounding() && voices[i].drumKind == openHat)
                voices.silence(i);
    voices.start(note, velocity, *kind);
}

void Zenvask::prepare(double sampleRate) noexcept
{
    sr = sampleRate;
    secondsPerSample = 1.0 / sampleRate;
    pitchFactors.forget();
    noiseCoefficients.forget();
    for (auto& kind : decays)
        for (std::size_t k = 0; k < maxDecays; ++k)
            kind[k] = VoiceDecay { k };
    takenLength = std::numeric_limits<double>::quiet_NaN();
    decaysHold = false;
    noiseGenerator.reset();
}

double Zenvask::tailSeconds(const float* p) noexcept
{
    const double length = (static_cast<double>(p[tail]) + 0.5) * p[decay];
    double longestTau = 0.0;
    for (const auto& kind : decayTimes)
        for (const DecayTime& time : kind)
            longestTau = std::max(longestTau, time.tau * (time.followsLength ? length : 1.0));
    // exp(-t / tau) is 60 dB down at t = tau ln 1000.
    return std::max(std::min(longestTau * std::log(1000.0), 15.0 * length), 0.1);
}

void Zenvask::beginSpan(const float* values, const double*, std::size_t) noexcept
{
    p = values;
    pitchFactor = pitchFactors.get(p[pitch], [](double semitones) { return std::pow(2.0, semitones / 12.0); });
    length = (static_cast<double>(p[tail]) + 0.5) * p[decay];
    noiseCoefficient = static_cast<float>(noiseCoefficients.get(
        p[tone], [this](double t) { return 1.0 - std::exp(-twoPi * (900.0 + 10000.0 * t) / sr); }));
    // The decays' rates follow the length alone: once a span has taken them without a move, every later span
    // at that length would find each rate where it is, and leaves them.
    const bool lengthHolds = length == takenLength;
    if (lengthHolds && decaysHold)
        return;
    for (std::size_t kind = 0; kind < drumKinds; ++kind)
    {
        for (std::size_t k = 0; k < maxDecays; ++k)
        {
            const DecayTime& time = decayTimes[kind][k];
            if (time.tau > 0.0)
                decays[kind][k].take(1.0 / (time.tau * (time.followsLength ? length : 1.0)), secondsPerSample);
        }
    }
    takenLength = length;
    decaysHold = lengthHolds;
}

void Zenvask::render(VoicePool& voices, VoiceBatch& batch) noexcept
{
    // A hit ends after the sample at which its age passes max(15 L, 0.1 s). The ages are summed frame by frame
    // only for a span that may reach the end.
    const double lifetime = std::max(15.0 * length, 0.1);
    const std::size_t frames = batch.frames;
    for (std::size_t v = 0; v < batch.count; ++v)
    {
        double age = voices[batch.slots[v]].age;
        if (age + static_cast<double>(frames + 1) * secondsPerSample < lifetime)
            continue;
        for (std::size_t n = 0; n < frames; ++n, age += secondsPerSample)
        {
            if (age > lifetime)
            {
                batch.sounding[v] = n + 1;
                batch.ends[v] = true;
                break;
            }
        }
    }

    // One noise generator for the kit, drawn frame by frame in voice order, as single frames would draw it;
    // after a hit's end its noise reads 0.
    std::array<Span, voiceCount> noise;
    for (std::size_t n = 0; n < frames; ++n)
        for (std::size_t v = 0; v < batch.count; ++v)
            noise[v][n] = n < batch.sounding[v] ? noiseGenerator.next() : 0.0f;

    // Every voice's noise low-pass and its high-pass rest, the voices side by side.
    std::array<float, voiceCount> lowpass;
    for (std::size_t v = 0; v < batch.count; ++v)
        lowpass[v] = voices[batch.slots[v]].noiseLowpass;
    for (std::size_t n = 0; n < frames; ++n)
    {
        for (std::size_t v = 0; v < batch.count; ++v)
        {
            lowpass[v] += noiseCoefficient * (noise[v][n] - lowpass[v]);
            noiseLows[v][n] = lowpass[v];
            noiseHighs[v][n] = noise[v][n] - lowpass[v];
        }
    }

    for (std::size_t v = 0; v < batch.count; ++v)
    {
        Voice& voice = voices[batch.slots[v]];
        voice.noiseLowpass = lowpass[v];
        renderDrum(voice, Noise { noise[v].data(), noiseLows[v].data(), noiseHighs[v].data() }, batch.outputs[v].data(),
                   batch.sounding[v]);
    }
}

void Zenvask::renderDrum(Voice& voice, const Noise& noiseSamples, float* out, std::size_t frames) noexcept
{
    const auto kind = static_cast<std::size_t>(voice.drumKind);
    const double highest = 0.45 * sr;
    const float bodyAmount = p[body];
    const float toneAmount = p[tone];
    const float* noise = noiseSamples.raw;
    const float* lows = noiseSamples.low;
    const float* highs = noiseSamples.high;

    // The linear fade-in over "attack" and the kind's decays, frame by frame, each a chain of its own.
    Span fades;
    std::array<std::array<double, maxSpanFrames>, maxDecays> envelopes;
    std::array<double, maxDecays> decayed;
    std::array<double, maxDecays> steps;
    for (std::size_t k = 0; k < maxDecays; ++k)
    {
        const bool used = decayTimes[kind][k].tau > 0.0;
        decayed[k] = used ? decays[kind][k].start(voice) : 0.0;
        steps[k] = used ? decays[kind][k].step() : 0.0;
    }
    double age = voice.age;
    const double attackRate = 1.0 / p[attack];
    for (std::size_t n = 0; n < frames; ++n, age += secondsPerSample)
    {
        const double ramp = age * attackRate;
        fades[n] = ramp < 1.0 ? static_cast<float>(ramp) : 1.0f;
        for (std::size_t k = 0; k < maxDecays; ++k)
        {
            envelopes[k][n] = decayed[k];
            decayed[k] *= steps[k];
        }
    }
    for (std::size_t k = 0; k < maxDecays; ++k)
        if (decayTimes[kind][k].tau > 0.0)
            decays[kind][k].store(voice, decayed[k]);
    const double* first = envelopes[0].data();
    const double* second = envelopes[1].data();
    const double* third = envelopes[2].data();

    std::array<Span, maxOscillators> sines;
    // Oscillators at steady frequencies.
    const auto steady = [&](const auto& frequencies) {
        oscillate<std::tuple_size_v<std::decay_t<decltype(frequencies)>>>(
            voice, [&](std::size_t k, std::size_t) { return frequencies[k]; }, highest, secondsPerSample, sines,
            frames);
    };
    const double kitPitch = pitchFactor;
    float level = 0.0f;
    switch (kind)
    {
        case kick:
        {
            level = p[kickLevel];
            oscillate<1>(
                voice, [&](std::size_t, std::size_t n) { return kitPitch * (48.0 + 125.0 * first[n]); }, highest,
                secondsPerSample, sines, frames);
            const float bodyGain = 0.8f * bodyAmount + 0.2f;
            const float clickGain = toneAmount * 0.18f;
            for (std::size_t n = 0; n < frames; ++n)
                out[n] = bodyGain * sines[0][n] * static_cast<float>(second[n])
                         + noise[n] * clickGain * static_cast<float>(third[n]);
            break;
        }
        case snare:
        {
            level = p[snareLevel];
            steady(std::array<double, 2> { 180.0 * kitPitch, 330.0 * kitPitch });
            const float noiseGain = 0.3f + toneAmount;
            for (std::size_t n = 0; n < frames; ++n)
                out[n] = (0.2f * sines[1][n] + bodyAmount * sines[0][n]) * static_cast<float>(first[n])
                         + noiseGain * lows[n] * static_cast<float>(second[n]);
            break;
        }
        case closedHat:
        case openHat:
        case cymbal:
        {
            level = kind == cymbal ? p[metalLevel] : p[hatLevel];
            const double base = (kind == cymbal ? cymbalBase : hatBase) * kitPitch;
            std::array<double, maxOscillators> partials;
            for (std::size_t k = 0; k < maxOscillators; ++k)
                partials[k] = base * metalRatios[k];
            steady(partials);
            for (std::size_t n = 0; n < frames; ++n)
            {
                const float ring = sines[0][n] * sines[1][n] * sines[2][n] * sines[3][n] * sines[4][n] * sines[5][n];
                out[n] = (2.0f * ring + 0.6f * highs[n]) * static_cast<float>(first[n]);
            }
            break;
        }
        case clap:
        {
            level = p[clapLevel];
            const double secondGain = std::exp(secondBurst / burstTime);
            const double thirdGain = std::exp(thirdBurst / burstTime);
            double t = voice.age;
            for (std::size_t n = 0; n < frames; ++n, t += secondsPerSample)
            {
                const double bursts =
                    second[n] * (1.0 + (t >= secondBurst ? secondGain : 0.0) + (t >= thirdBurst ? thirdGain : 0.0));
                out[n] = static_cast<float>(0.4 * first[n] + bursts) * highs[n];
            }
            break;
        }
        case tom:
        {
            level = p[tomLevel];
            const double root = noteFrequency(voice.note + 3) * kitPitch;
            // The root and its partial at 1.59 times, both swept.
            const std::array<double, 2> partials { root, 1.59 * root };
            oscillate<2>(
                voice, [&](std::size_t k, std::size_t n) { return partials[k] * (1.0 + 0.4 * first[n]); }, highest,
                secondsPerSample, sines, frames);
            const float bodyGain = 0.8f * bodyAmount + 0.2f;
            for (std::size_t n = 0; n < frames; ++n)
                out[n] = (0.2f * sines[1][n] + bodyGain * sines[0][n]) * static_cast<float>(second[n]);
            break;
        }
        case cowbell:
        {
            level = p[metalLevel];
            steady(std::array<double, 3> { 540.0 * kitPitch, 800.0 * kitPitch, 1130.0 * kitPitch });
            for (std::size_t n = 0; n < frames; ++n)
                out[n] = (0.2f * sines[2][n] + sines[0][n] * sines[1][n]) * static_cast<float>(first[n]);
            break;
        }
        default: std::fill_n(out, frames, 0.0f); return;
    }
    for (std::size_t n = 0; n < frames; ++n)
        out[n] *= level * fades[n];
}
} // namespace duzazederu::instrument
