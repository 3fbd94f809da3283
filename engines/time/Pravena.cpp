#include "Pravena.h"

#include "TimePrimitives.h"

namespace duzazederu
{
namespace
{
// l(theta) = (sin t + s sin 3t / 3 + s sin 5t / 5) / (1 + 0.5333 s) for the shape s, the odd harmonics from
// sin t alone: sin 3t = 3 sin t - 4 sin^3 t, sin 5t = 5 sin t - 20 sin^3 t + 16 sin^5 t.
double shapedSine(double s, double shape) noexcept
{
    const double s2 = s * s;
    const double third = s * (3.0 - 4.0 * s2);
    const double fifth = s * (5.0 - s2 * (20.0 - 16.0 * s2));
    return (s + shape * (third / 3.0 + fifth / 5.0)) / (1.0 + 0.5333333333333333 * shape);
}

// Gain 1 - (l + 1) / 2 * depth: from 1 at the swing's top down to 1 - depth.
float tremoloGain(double shaped, float depth) noexcept
{
    return 1.0f - (static_cast<float>(shaped) + 1.0f) * 0.5f * depth;
}
} // namespace

void Pravena::prepare(double sampleRate)
{
    lfo.prepare(sampleRate);
    rightLeads.forget();
}

StereoPair Pravena::process(const float* p, StereoPair in) noexcept
{
    const timeprimitives::LfoValues left = lfo.advance(p[rate]);
    // The right side's lead in cycles: half a cycle when panning, else the stereo phase in degrees.
    const double rightLead = p[pan] >= 0.5f ? 0.5 : p[phase] / 360.0;
    const double right = rightLeads.get(rightLead, timeprimitives::lfoLead).apply(left);
    const double shapeAmount = p[shape];
    return { in.left * tremoloGain(shapedSine(left.sine, shapeAmount), p[depth]),
             in.right * tremoloGain(shapedSine(right, shapeAmount), p[depth]) };
}
} // namespace duzazederu
