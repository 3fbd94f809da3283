#include "Balquid.h"

#include "engines/common/FastMath.h"

#include <cmath>

namespace duzazederu
{
namespace
{
constexpr double glideSeconds = 0.02;
} // namespace

void Balquid::prepare(double sampleRate)
{
    analysis.prepare(sampleRate, catalogId);
    for (PitchShifter& shifter : shifters)
        shifter.prepare(sampleRate);
    glide = static_cast<float>(1.0 - std::exp(-1.0 / (glideSeconds * sampleRate)));
    targets = { 1.0f, 1.0f };
    ratios = { 1.0f, 1.0f };
}

void Balquid::update(const float* p) noexcept
{
    keyNote = keyOf(p[key]);
    scaleKind = scaleOf(p[scale]);
    intervals = { p[interval1], p[interval2] };
    farSide = 1.0f - p[spread];
    retarget();
}

void Balquid::retarget() noexcept
{
    const float nu = analysis.noteNumber();
    for (std::size_t v = 0; v < voiceCount; ++v)
    {
        const auto semitones = static_cast<float>(snappedNote(nu + intervals[v], keyNote, scaleKind)) - nu;
        targets[v] = static_cast<float>(fastmath::exp2(static_cast<double>(semitones / 12.0f)));
    }
}
} // namespace duzazederu
