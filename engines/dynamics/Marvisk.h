#pragma once

#include "ControlCaches.h"
#include "LoopBuilds.h"
#include "ProductFrame.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// An RMS compressor whose ratio grows with the overshoot o, r = 1.25 + 3.75 (1 - e^(-max(o, 0) / 18)), with a
// 12 dB knee, and whose recovery time stretches with the long-term level, recovery x (1 + slow follower). A
// two-step smoothed tanh stage, tanh(k x) / k with k = 1 + 3 warmth, follows.
class Marvisk
{
public:
    static constexpr std::int32_t catalogId = 4;
    enum Slot : std::size_t
    {
        drive,
        threshold,
        recovery,
        balance,
        attack,
        warmth,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "drive",  "threshold", "recovery", "balance",
                                                    "attack", "warmth",    "output",   "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Marvisk's slots follow its catalog row");

    // What the compressing loop reads, derived from the controls once per span.
    struct Controls;
    // The power follower (the mean square, over the attack and recovery times); the slow follower of the RMS
    // level, up in 100 ms, down in three times the recovery; the reduction state in dB, which recovers more
    // slowly after loud passages. Then per channel the warmth stage's smoother and last sample.
    struct Memory
    {
        float power;
        float slow;
        float state;
        std::array<double, 2> smoothers;
        std::array<float, 2> previous;
    };
    using Loop = void (*)(const Controls&, Memory&, Span) noexcept;

    Marvisk() noexcept;

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return meter; }

    void useBaselineBuild() noexcept { loops.useBaseline(); }

private:
    LoopBuilds<Loop> loops;
    double rate = fallbackRate;
    // The warmth smoother's step at this rate.
    double warmthSmoothing;
    Memory memory {};
    DecibelGainCache driveGains;
    LastValueCache<float, float> balanceGains;
    FollowerCoefficientCache attackCoefficients;
    FollowerCoefficientCache recoveryCoefficients;
    FollowerCoefficientCache slowAttackCoefficients;
    FollowerCoefficientCache slowReleaseCoefficients;
    DecibelGainCache outputGains;
    Meters meter;
};
} // namespace duzazederu::dynamics
