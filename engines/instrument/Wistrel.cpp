#include "Wistrel.h"

#include "PhaseAccumulator.h"
#include "StateVariableFilter.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace duzazederu::instrument
{
namespace
{
constexpr std::size_t topLevel = SpectralTables::levels - 1;

// T[i] + (T[i + 1] - T[i]) t.
float interpolate(const float* table, std::size_t index, float t) noexcept
{
    return table[index] + (table[index + 1] - table[index]) * t;
}

// a + (b - a) w for a read of the table and of the one a stride on, reading b only when it counts: with
// w = 0 the answer is a either way.
template <typename Read>
float crossfade(Read read, const float* table, std::size_t stride, float weight) noexcept
{
    const float first = read(table);
    if (weight == 0.0f)
        return first;
    return first + (read(table + stride) - first) * weight;
}

// With r = 128 f / (0.45 sr): level 1 when r <= 1, else m = log2(r) + 1 read as levels int(m) and
// int(m) + 1 crossfaded by frac(m), level 7 alone above 7. Every harmonic read stays below 0.45 sr.
MipChoice chooseMip(double frequency, double sampleRate) noexcept
{
    const double r = static_cast<double>(SpectralTables::harmonics) * frequency / (0.45 * sampleRate);
    if (r <= 1.0)
        return { 1, 0.0f };
    const double m = std::log2(r) + 1.0;
    if (m > static_cast<double>(topLevel))
        return { topLevel, 0.0f };
    // m = 7 exactly reads level 7 with weight 0, so the upper level never passes 7.
    const auto lower = static_cast<std::size_t>(m);
    return { lower, static_cast<float>(m - static_cast<double>(lower)) };
}
} // namespace

void Wistrel::prepare(double sampleRate)
{
    sr = sampleRate;
    secondsPerSample = 1.0 / sampleRate;
    // The tables do not depend on the rate: the first preparation builds them for good.
    if (!tables.built())
        tables.build();
    warpExponents.forget();
    filterGains.forget();
    for (auto& cache : mips)
        cache.forget();
}

void Wistrel::beginSpan(const float* p, const double* lfoSines, std::size_t count) noexcept
{
    const float morph = p[table];
    family = morph < 1.0f ? 0 : 1;
    familyWeight = morph - static_cast<float>(family);

    const double exponent = warpExponents.get(p[warp], [](double w) { return std::pow(2.0, 2.0 * w - 1.0); });
    // position^exponent as 2^(exponent log2 position); the exponent is at least 1/2, so a position too small
    // for log2 gives 0. The logarithms and the powers in loops of their own: each frame's chain of the two is
    // long, and short loop bodies let the processor work on several frames at once.
    constexpr double smallest = std::numeric_limits<double>::min();
    std::array<double, maxSpanFrames> positions;
    std::array<double, maxSpanFrames> exponents;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double scanned = std::clamp(p[position] + p[scandepth] * lfoSines[i], 0.0, 1.0);
        positions[i] = scanned;
        exponents[i] = exponent * fastmath::log2(std::max(scanned, smallest));
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const double spread = positions[i] >= smallest ? 2.0 * fastmath::exp2(exponents[i]) : 0.0;
        const bool upper = spread >= 1.0;
        tableFrames[i] = upper ? 1 : 0;
        frameWeights[i] = static_cast<float>(spread - (upper ? 1.0 : 0.0));
    }

    filterGain =
        static_cast<float>(filterGains.get(p[cutoff], [this](double fc) { return StateVariableFilter::gain(fc, sr); }));
    filterResonance = p[resonance];
}

void Wistrel::render(VoicePool& voices, VoiceBatch& batch) noexcept
{
    for (std::size_t v = 0; v < batch.count; ++v)
    {
        const std::size_t slot = batch.slots[v];
        renderVoice(voices[slot], slot, batch.frequencies[v].data(), batch.outputs[v].data(), batch.sounding[v]);
    }
}

void Wistrel::renderVoice(Voice& voice, std::size_t slot, const double* frequencies, float* out,
                          std::size_t count) noexcept
{
    const StateVariableFilter::Coefficients filter = StateVariableFilter::coefficients(filterGain, filterResonance);
    LastValueCache<double, MipChoice>& mipCache = mips[slot];
    double phase = voice.phases[0];
    std::array<float, 2> state = voice.filterState;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double frequency = frequencies[i];
        const MipChoice mip = mipCache.get(frequency, [this](double f) { return chooseMip(f, sr); });
        // Signed conversions, which take one instruction each way.
        const double cyclePosition = phase * static_cast<double>(SpectralTables::cycleLength);
        const auto whole = static_cast<std::int64_t>(cyclePosition);
        const auto index = static_cast<std::size_t>(whole);
        const auto t = static_cast<float>(cyclePosition - static_cast<double>(whole));
        const std::size_t frameIndex = tableFrames[i];
        const float frameWeight = frameWeights[i];
        // Levels, then frames, then families.
        auto level = [&](const float* samples) { return interpolate(samples, index, t); };
        auto frame = [&](const float* samples) {
            return crossfade(level, samples, SpectralTables::levelStride, mip.weight);
        };
        auto familyTable = [&](const float* samples) {
            return crossfade(frame, samples, SpectralTables::frameStride, frameWeight);
        };
        const float x = crossfade(familyTable, tables.table(family, frameIndex, mip.lower),
                                  SpectralTables::familyStride, familyWeight);
        advancePhase(phase, frequency * secondsPerSample);
        out[i] = StateVariableFilter::lowpass(state, x, filter);
    }
    voice.phases[0] = phase;
    voice.filterState = state;
}
} // namespace duzazederu::instrument
