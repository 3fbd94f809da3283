#include "DynamicsEngine.h"

#include "GainComputer.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// Marvisk, catalog id 4: an RMS compressor whose ratio grows with the overshoot o,
// r = 1.25 + 3.75 (1 - e^(-max(o, 0) / 18)), with a 12 dB knee, and whose recovery time stretches with the
// long-term level, recovery x (1 + slow follower). A two-step smoothed tanh stage, tanh(k x) / k with
// k = 1 + 3 warmth, follows.
namespace duzazederu
{
namespace
{
constexpr float kneeWidth = 12.0f;
constexpr float slowAttackMs = 100.0f;
constexpr double warmthSmoothing = 0.65;

// Per channel h <- h + 0.65 (tanh(k (p + y) / 2) / k - h), then h <- h + 0.65 (tanh(k y) / k - h), in double
// with the tanh in float: the half-step between the previous and the current sample softens the stage's
// edges. The four tanh of a frame run side by side.
void warm(std::array<double, 2>& smoothers, std::array<float, 2>& previous, float yL, float yR, double drive) noexcept
{
    const float arguments[4] = { static_cast<float>(drive * (static_cast<double>(previous[0]) + yL) / 2.0),
                                 static_cast<float>(drive * (static_cast<double>(previous[1]) + yR) / 2.0),
                                 static_cast<float>(drive * yL), static_cast<float>(drive * yR) };
    float saturated[4];
    for (std::size_t i = 0; i < 4; ++i)
        saturated[i] = fastmath::lanes::tanh(arguments[i]);
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        double& smoother = smoothers[channel];
        smoother += warmthSmoothing * (saturated[channel] / drive - smoother);
        smoother = dynamics::flushed(smoother + warmthSmoothing * (saturated[2 + channel] / drive - smoother));
    }
    previous = { yL, yR };
}
} // namespace

dynamics::DynamicsFrame DynamicsEngine::marvisk(const float* p, float l, float r) noexcept
{
    using namespace dynamics;
    const float drive = p[0];
    const float threshold = p[1];
    const float recovery = p[2];
    const float balance = p[3];
    const float attack = p[4];
    const float warmth = p[5];
    const float output = p[6];
    const float mix = p[7];

    const float driveGain = gainFor(0, drive);
    const float tilt = balanceGain.get(balance, halfDecibelsToGain);
    const float xL = l * driveGain * tilt;
    const float xR = r * driveGain / tilt;

    const float attackCoefficient = coefficientFor(0, attack);

    // envelope 0: the mean square, over the attack and recovery times.
    const float meanSquare = 0.5f * (xL * xL + xR * xR);
    float& power = envelopes[0];
    followFlushed(power, meanSquare,
                  attackOrRelease(meanSquare, power, attackCoefficient, coefficientFor(1, recovery)));
    const float rms = std::sqrt(power);

    // envelope 1: the slow follower of the RMS level, up in 100 ms, down in three times the recovery.
    float& slow = envelopes[1];
    followFlushed(slow, rms,
                  attackOrRelease(rms, slow, coefficientFor(2, slowAttackMs), coefficientFor(3, 3.0f * recovery)));

    const float overshoot = levelDb(rms) - threshold;
    const float ratio = 1.25f + 3.75f * (1.0f - std::exp(-std::max(overshoot, 0.0f) / 18.0f));
    const float target = kneeReduction(overshoot, ratioSlope(ratio), kneeWidth);

    // envelope 2: the reduction state in dB; it recovers more slowly after loud passages.
    float& state = envelopes[2];
    const float a = target > state ? attackCoefficient : followerCoefficient(recovery * (1.0f + slow), rate);
    followFlushed(state, target, a);

    const float reductionGain = decibelsToGain(-state);
    const float yL = xL * reductionGain;
    const float yR = xR * reductionGain;

    const double k = 1.0 + 3.0 * static_cast<double>(warmth);
    warm(outputSmoothers, previousSamples, yL, yR, k);

    const float makeup = gainFor(1, output);
    return { static_cast<float>(outputSmoothers[0]) * makeup, static_cast<float>(outputSmoothers[1]) * makeup,
             mix * 0.01f, state };
}
} // namespace duzazederu
