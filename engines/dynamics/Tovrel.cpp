#include "DynamicsEngine.h"

#include "engines/common/FastMath.h"

#include <algorithm>
#include <cmath>

// Tovrel, catalog id 2: a feedback compressor. Its detector reads the previous frame's gain-reduced peak
// against a fixed -18 dB threshold that "input" drives into; reduction (ratio - 1)(-18 - level) dB, at most
// 72 dB. A tanh stage, tanh(1.8 y) / 1.8, is blended in by "colour".
namespace duzazederu
{
namespace
{
constexpr float threshold = -18.0f;
constexpr float deepestReduction = 72.0f;
constexpr float ironDrive = 1.8f;

// y blended towards tanh(1.8 y) / 1.8 by amount, in float.
float iron(float y, float amount) noexcept
{
    const float saturated = fastmath::tanh(ironDrive * y) / ironDrive;
    return y + (saturated - y) * amount;
}
} // namespace

dynamics::DynamicsFrame DynamicsEngine::tovrel(const float* p, float l, float r) noexcept
{
    using namespace dynamics;
    const float input = p[0];
    const float attack = p[1];
    const float release = p[2];
    const float ratio = p[3];
    const float output = p[4];
    const float colour = p[5];
    const float mix = p[6];

    const float drive = gainFor(0, input);
    const float xL = l * drive;
    const float xR = r * drive;

    // envelope 0: the level follower on the fed-back peak.
    float& envelope = envelopes[0];
    const float a = attackOrRelease(feedbackLevel, envelope, coefficientFor(0, attack), coefficientFor(1, release));
    followFlushed(envelope, feedbackLevel, a);

    float gr = (threshold - levelDb(envelope)) * (ratio - 1.0f);
    float meter = 0.0f;
    float reductionGain = 1.0f;
    if (gr < 0.0f)
    {
        gr = std::max(gr, -deepestReduction);
        meter = -gr;
        reductionGain = decibelsToGain(gr);
    }

    const float yL = xL * reductionGain;
    const float yR = xR * reductionGain;
    feedbackLevel = std::max(std::fabs(yL), std::fabs(yR));

    const float makeup = gainFor(1, output);
    return { iron(yL, colour) * makeup, iron(yR, colour) * makeup, mix * 0.01f, meter };
}
} // namespace duzazederu
