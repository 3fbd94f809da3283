#include "Brunact.h"

#include "Ballistics.h"
#include "Chunks.h"
#include "Decibels.h"

#include <algorithm>

namespace duzazederu::dynamics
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

void Brunact::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    fast = 0.0f;
    slow = 0.0f;
    meter = {};
}

void Brunact::process(const float* p, Span span) noexcept
{
    const float attackDb = p[attack];
    const float sustainDb = p[sustain];
    const float fastAttack = fastAttackCoefficients.at(fastAttackMs, rate);
    const float fastRelease = fastReleaseCoefficients.at(fastReleaseMs, rate);
    const float slowAttack = slowAttackCoefficients.at(slowAttackMs, rate);
    const float slowRelease = lengthCoefficients.at(p[length], rate);
    const float sensitivityFloor = sensitivityFloors.at(0.25f * p[sensitivity] - 55.0f);
    const float makeupGain = outputGains.at(p[output]);
    const float mixAmount = p[mix] * 0.01f;

    // The shaping in dB from the two followers: positive on transients, negative in tails.
    const auto shapingFor = [=](float fastLevel, float slowLevel) {
        const float transient = unitClamp((fastLevel - slowLevel) / (sensitivityFloor + slowLevel));
        // Tails below the floor get proportionally less sustain.
        const float tail = unitClamp((slowLevel - fastLevel) / (sensitivityFloor + slowLevel))
                           * unitClamp(slowLevel / sensitivityFloor);
        return transient * attackDb + tail * sustainDb;
    };

    float fastFollower = fast;
    float slowFollower = slow;
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        const DryChunk dry(chunk);
        Chunk fastLevels, slowLevels;
        for (std::size_t i = 0; i < n; ++i)
        {
            const float peak = stereoPeak(dry.left[i], dry.right[i]);
            followFlushed(fastFollower, peak, attackOrRelease(peak, fastFollower, fastAttack, fastRelease));
            followFlushed(slowFollower, peak, attackOrRelease(peak, slowFollower, slowAttack, slowRelease));
            fastLevels[i] = fastFollower;
            slowLevels[i] = slowFollower;
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            const float shapingGain = decibelsToGain(shapingFor(fastLevels[i], slowLevels[i]));
            chunk.left[i] = mixed(dry.left[i], dry.left[i] * shapingGain * makeupGain, mixAmount);
            chunk.right[i] = mixed(dry.right[i], dry.right[i] * shapingGain * makeupGain, mixAmount);
        }
    }
    fast = fastFollower;
    slow = slowFollower;
    meter.reduction = -shapingFor(fastFollower, slowFollower);
}
} // namespace duzazederu::dynamics
