#include "DynamicsEngine.h"

#include <algorithm>
#include <cmath>

// Brunact, catalog id 6: a transient shaper from a fast (F) and a slow (S) follower of the input peak.
// Against the sensitivity floor T = g(0.25 sensitivity - 55): transient a = (F - S) / (T + S) and
// sustain s = (S - F) / (T + S) x S / T, each limited to 0..1; the gain is a attack + s sustain dB.
namespace duzazederu
{
namespace
{
constexpr float fastAttackMs = 0.3f;
constexpr float fastReleaseMs = 20.0f;
constexpr float slowAttackMs = 15.0f;

float unitClamp(float x) noexcept
{
    return std::min(std::max(x, 0.0f), 1.0f);
}
} // namespace

dynamics::DynamicsFrame DynamicsEngine::brunact(const float* p, float l, float r) noexcept
{
    using namespace dynamics;
    const float attack = p[0];
    const float sustain = p[1];
    const float sensitivity = p[2];
    const float length = p[3];
    const float output = p[4];
    const float mix = p[5];

    const float peak = std::max(std::fabs(l), std::fabs(r));
    // envelope 0: the fast follower.
    float& fast = envelopes[0];
    followFlushed(fast, peak,
                  attackOrRelease(peak, fast, coefficientFor(0, fastAttackMs), coefficientFor(1, fastReleaseMs)));
    // envelope 1: the slow follower, released over "length".
    float& slow = envelopes[1];
    followFlushed(slow, peak,
                  attackOrRelease(peak, slow, coefficientFor(2, slowAttackMs), coefficientFor(3, length)));

    const float sensitivityFloor = gainFor(0, 0.25f * sensitivity - 55.0f);
    const float transient = unitClamp((fast - slow) / (sensitivityFloor + slow));
    // Tails below the floor get proportionally less sustain.
    const float tail = unitClamp((slow - fast) / (sensitivityFloor + slow)) * unitClamp(slow / sensitivityFloor);
    const float shaping = transient * attack + tail * sustain;

    const float shapingGain = decibelsToGain(shaping);
    const float makeup = gainFor(1, output);
    return { l * shapingGain * makeup, r * shapingGain * makeup, mix * 0.01f, shaping < 0.0f ? -shaping : 0.0f };
}
} // namespace duzazederu
