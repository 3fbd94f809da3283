#include "Rindava.h"

#include "LineLengths.h"
#include "TimePrimitives.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
using namespace timeprimitives;

void Rindava::prepare(double newRate)
{
    sampleRate = newRate;
    resizeLines(lines, auxiliaryLineLength, sampleRate);
    for (Lfo& phase : phases)
        phase.reset(0.0);
    ratios.forget();
}

// A pitch ratio rho moves the phase theta by (1 - rho) / W per frame, so that a tap at theta W + B samples
// changes its delay by 1 - rho samples a frame. Tap A reads at theta, tap B half a window away; the fade
// lambda = (1 - cos(2 pi theta)) / 2 silences tap A as it jumps back (theta wrapping), and tap B likewise.
float Rindava::voice(std::size_t side, double ratio, double offset, double grain, float in) noexcept
{
    Lfo& travel = phases[side];
    travel.retune((1.0 - ratio) / grain);
    const double cosine = travel.advance().cosine;
    const double phase = travel.turns();
    const double other = phase < 0.5 ? phase + 0.5 : phase - 0.5;
    DelayLine& line = lines[side];
    const float tapA = line.read(std::max(1.0, phase * grain + offset));
    const float tapB = line.read(std::max(1.0, other * grain + offset));
    line.write(in);
    const auto fade = static_cast<float>(0.5 - 0.5 * cosine);
    return tapB * (1.0f - fade) + tapA * fade;
}

StereoPair Rindava::process(const float* p, StereoPair in) noexcept
{
    const Ratios ratio = ratios.get(p[detune], [](float cents) {
        return Ratios { fastmath::exp2(-cents / 1200.0), fastmath::exp2(cents / 1200.0) };
    });
    const double offset = millisecondsToSamples(p[delay], sampleRate);
    const double grain = millisecondsToSamples(p[window], sampleRate);
    const float down = voice(0, ratio.down, offset, grain, in.left);
    const float up = voice(1, ratio.up, offset, grain, in.right);
    return timeprimitives::balance(widen(down, up, p[spread]), p[balance]);
}
} // namespace duzazederu
