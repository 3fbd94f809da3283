#include "Ruvesta.h"

#include "engines/common/FastMath.h"

#include <cmath>

namespace duzazederu
{
void Ruvesta::prepare(double sampleRate)
{
    rate = sampleRate;
    analysis.prepare(sampleRate, catalogId);
    shifter.prepare(sampleRate);
    glides.forget();
    target = 1.0f;
    ratio = 1.0f;
}

void Ruvesta::update(const float* p) noexcept
{
    keyNote = keyOf(p[key]);
    scaleKind = scaleOf(p[scale]);
    strength = p[amount];
    glide = glides.get(p[retune], [this](float milliseconds) {
        return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(milliseconds) * 0.001 * rate)));
    });
    target = correction();
}

float Ruvesta::correction() const noexcept
{
    if (!analysis.hasPitch())
        return 1.0f;
    const float nu = analysis.noteNumber();
    const auto semitones = (static_cast<float>(snappedNote(nu, keyNote, scaleKind)) - nu) * strength;
    return static_cast<float>(fastmath::exp2(static_cast<double>(semitones / 12.0f)));
}
} // namespace duzazederu
