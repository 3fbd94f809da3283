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

void DynamicsEngine::brunact(const float* p, dynamics::Span span) noexcept
{
    using namespace dynamics;
    const float attack = p[0];
    const float sustain = p[1];
    const float fastAttack = coefficientFor(0, fastAttackMs);
    const float fastRelease = coefficientFor(1, fastReleaseMs);
    const float slowAttack = coefficientFor(2, slowAttackMs);
    const float slowRelease = coefficientFor(3, p[3]);
    const float sensitivityFloor = gainFor(0, 0.25f * p[2] - 55.0f);
    const float makeup = gainFor(1, p[4]);
    const float mix = p[5] * 0.01f;

    // The shaping in dB from the two followers: positive on transients, negative in tails.
    const auto shapingFor = [=](float fast, float slow) {
        const float transient = unitClamp((fast - slow) / (sensitivityFloor + slow));
        // Tails below the floor get proportionally less sustain.
        const float tail = unitClamp((slow - fast) / (sensitivityFloor + slow)) * unitClamp(slow / sensitivityFloor);
        return transient * attack + tail * sustain;
    };

    // envelope 0: the fast follower; envelope 1: the slow follower, released over "length".
    float fast = envelopes[0];
    float slow = envelopes[1];
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk fastLevel, slowLevel;
        for (std::size_t i = 0; i < n; ++i)
        {
            const float peak = stereoPeak(dry.left[i], dry.right[i]);
            followFlushed(fast, peak, attackOrRelease(peak, fast, fastAttack, fastRelease));
            followFlushed(slow, peak, attackOrRelease(peak, slow, slowAttack, slowRelease));
            fastLevel[i] = fast;
            slowLevel[i] = slow;
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            const float shapingGain = decibelsToGain(shapingFor(fastLevel[i], slowLevel[i]));
            chunk.left[i] = mixed(dry.left[i], dry.left[i] * shapingGain * makeup, mix);
            chunk.right[i] = mixed(dry.right[i], dry.right[i] * shapingGain * makeup, mix);
        }
    }
    envelopes[0] = fast;
    envelopes[1] = slow;
    setReduction(-shapingFor(fast, slow));
}
} // namespace duzazederu
