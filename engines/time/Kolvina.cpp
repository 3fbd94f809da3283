#include "Kolvina.h"

#include "InputDiffusion.h"
#include "LineLengths.h"
#include "TimePrimitives.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
// The pitch shifter's fixed read offset behind its 60 ms window.
constexpr double shifterOffsetSeconds = 0.002;
} // namespace

void Kolvina::prepare(double sampleRate)
{
    rate = sampleRate;
    dampingCoefficient.prepare(rate);
    chamber.prepare(rate);
    shifterLine.resize(auxiliaryLineLength.at(rate));
    pitchPhase = 0.0;
    pitchWindow = 0.06 * rate;
    pitchStep.forget();
}

// Two taps 180 degrees apart sweep a 60 ms window of the shifter's line at the rate that shifts the pitch by
// rho = 2^(shift / 12); each tap fades in and out with a raised cosine. Returns the shifted signal.
float Kolvina::shiftPitch(float shiftSemitones) noexcept
{
    const double step = pitchStep.get(shiftSemitones, [this](float semitones) {
        return (1.0 - std::pow(2.0, static_cast<double>(semitones) / 12.0)) / pitchWindow;
    });
    advancePhase(pitchPhase, step);
    // The other tap half a cycle on: the phase lies in [0, 1), so the floor of this sum is 0 or 1.
    double other = pitchPhase + 0.5;
    if (other >= 1.0)
        other -= 1.0;

    const double offset = shifterOffsetSeconds * rate;
    const float tapA = shifterLine.read(std::max(1.0, pitchPhase * 0.06 * rate + offset));
    const float tapB = shifterLine.read(std::max(1.0, other * 0.06 * rate + offset));
    const auto fade = static_cast<float>(0.5 - 0.5 * fastmath::cosTurns(pitchPhase));
    return tapB * (1.0f - fade) + tapA * fade;
}

StereoPair Kolvina::process(const float* p, StereoPair in) noexcept
{
    const float a = dampingCoefficient.forCorner(p[damping]);
    const float shifted = shiftPitch(p[shift]);
    const auto out = chamber.process(in, fixedInputDiffusion, p[size], p[decay], a, shifted, p[feedback]);
    shifterLine.write(out.sum / 8.0f);
    return widen(out.late.left, out.late.right, p[width]);
}

// No pre-delay. The shimmer feedback only trades part of the scattering for the shifted sum, so the tank rings
// no longer than its decay gains set (much shorter as the feedback rises; this bound covers feedback 0).
double Kolvina::tailSeconds(const float* p) noexcept
{
    return tail::ofReverb(0.0, p[decay]);
}
} // namespace duzazederu
