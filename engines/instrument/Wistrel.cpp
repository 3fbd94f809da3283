#include "Wistrel.h"

#include "PhaseAccumulator.h"
#include "StateVariableFilter.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <cmath>

namespace duzazederu::instrument
{
namespace
{
enum Slot
{
    tableSlot = 5,
    positionSlot = 6,
    warpSlot = 7,
    cutoffSlot = 8,
    resonanceSlot = 9,
    scanDepthSlot = 11,
};

constexpr std::size_t topLevel = SpectralTables::levels - 1;

// T[i] + (T[i + 1] - T[i]) t.
float interpolate(const float* table, std::size_t index, float t) noexcept
{
    return table[index] + (table[index + 1] - table[index]) * t;
}

// a + (b - a) w, reading b only when it counts: with w = 0 the answer is a either way.
template <typename Read>
float crossfade(Read read, std::size_t a, float weight) noexcept
{
    const float first = read(a);
    if (weight == 0.0f)
        return first;
    return first + (read(a + 1) - first) * weight;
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

void Wistrel::prepare(double sampleRate) noexcept
{
    sr = sampleRate;
    secondsPerSample = 1.0 / sampleRate;
    // The tables do not depend on the rate: the first preparation builds them for good.
    if (!tablesBuilt)
    {
        tables.build();
        tablesBuilt = true;
    }
    warpExponents.forget();
    filterGains.forget();
    for (auto& cache : mips)
        cache.forget();
}

void Wistrel::beginFrame(const float* p, double lfoPhase) noexcept
{
    const float table = p[tableSlot];
    family = table < 1.0f ? 0 : 1;
    familyWeight = table - static_cast<float>(family);

    const double position = std::clamp(p[positionSlot] + p[scanDepthSlot] * fastmath::sinTurns(lfoPhase), 0.0, 1.0);
    const double exponent = warpExponents.get(p[warpSlot], [](double warp) { return std::pow(2.0, 2.0 * warp - 1.0); });
    const double spread = 2.0 * std::pow(position, exponent);
    frame = spread < 1.0 ? 0 : 1;
    frameWeight = static_cast<float>(spread - static_cast<double>(frame));

    filterGain = static_cast<float>(
        filterGains.get(p[cutoffSlot], [this](double fc) { return StateVariableFilter::gain(fc, sr); }));
}

float Wistrel::readFrame(std::size_t familyIndex, std::size_t frameIndex, const MipChoice& mip, std::size_t index, float t) const noexcept
{
    return crossfade([&](std::size_t level) { return interpolate(tables.table(familyIndex, frameIndex, level), index, t); },
                     mip.lower, mip.weight);
}

float Wistrel::readFamily(std::size_t familyIndex, const MipChoice& mip, std::size_t index, float t) const noexcept
{
    return crossfade([&](std::size_t f) { return readFrame(familyIndex, f, mip, index, t); }, frame, frameWeight);
}

void Wistrel::render(VoicePool& voices, VoiceBatch& batch, const float* p) noexcept
{
    renderEachVoice(*this, voices, batch, p);
}

float Wistrel::renderVoice(Voice& voice, std::size_t slot, double frequency, const float* p) noexcept
{
    const MipChoice mip = mips[slot].get(frequency, [this](double f) { return chooseMip(f, sr); });
    const double cyclePosition = voice.phases[0] * static_cast<double>(SpectralTables::cycleLength);
    const auto index = static_cast<std::size_t>(cyclePosition);
    const auto t = static_cast<float>(cyclePosition - static_cast<double>(index));
    const float x = crossfade([&](std::size_t f) { return readFamily(f, mip, index, t); }, family, familyWeight);
    advancePhase(voice.phases[0], frequency * secondsPerSample);
    return StateVariableFilter::lowpass(voice.filterState, x, filterGain, p[resonanceSlot]);
}
} // namespace duzazederu::instrument
