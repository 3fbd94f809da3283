#pragma once

#include "BlepOscillator.h"
#include "VoiceBatch.h"
#include "engines/common/WideBuild.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::instrument
{
// Pairs of BlepOscillators, one pair per lane, with the lanes side by side: lane l's pair runs at
// f_l lowerScales[i] and f_l upperScales[i] in frame i, shares width and shape, and gives (lower + upper) / 2,
// the very samples BlepOscillator::next() gives one oscillator at a time. A first pass takes every frame in the
// form away from the steps (saw 2p - 1, pulse sign(w - p)) and notes the frames where some lane's phase lies
// within an increment of its wrap or of its width; a second takes the whole form for those frames. Neither
// branches on the signal, so the lanes run side by side, lane by lane in IEEE steps.
constexpr std::size_t blepPairLanes = 4;

struct BlepPairLanes
{
    const double* lowerScales;
    const double* upperScales;
    double width;
    double shape;
    std::size_t frames;
    // Whether each lane keeps the frequency of its frame 0 through the span.
    bool steadyPitch;
    std::array<const double*, blepPairLanes> frequencies;
    std::array<double, blepPairLanes> lowerPhases;
    std::array<double, blepPairLanes> upperPhases;
    // Lane l of frame i goes to mix[i * mixStride + l].
    float* mix;
    std::size_t mixStride;

    // Working space: per frame and oscillator, each lane's phase before the frame, its increment and its
    // sample; and the frames (times two, plus 1 for the upper oscillator) to take again in the whole form.
    struct Oscillators
    {
        std::array<double, blepPairLanes> before;
        std::array<double, blepPairLanes> increment;
        std::array<double, blepPairLanes> sample;
    };
    std::array<std::array<Oscillators, 2>, maxSpanFrames> steps;
    std::array<std::uint32_t, 2 * maxSpanFrames> nearSteps;
};

using BlepPairLoop = void (*)(BlepPairLanes&) noexcept;

namespace blepLanes
{
// One oscillator of every lane through a frame in the form away from the steps; whether some lane sits near
// a step, where that form does not hold.
HALVO_INLINE_INTO_BOTH_WIDTHS bool stepAway(double* phases, const double* frequencies, double scale, double width,
                                            double shape, BlepPairLanes::Oscillators& step) noexcept
{
    // Above 0 where the phase or its distance past the width, s = frac(p - w), lies within reach of a step:
    // min(p, s) < reach or max(p, s) > 1 - reach. The reach, the unclamped increment and 1e-7 more, is at least
    // the clamped one, so every frame within an increment of a step counts: a difference of doubles is above 0
    // exactly where the first is the larger, and rounding keeps order.
    std::array<double, blepPairLanes> nearness;
#pragma GCC unroll 1
    for (std::size_t l = 0; l < blepPairLanes; ++l)
    {
        const double p = phases[l];
        const double unclamped = frequencies[l] * scale;
        // std::clamp's answer, as max and then min.
        const double increment = std::min(std::max(unclamped, 0.0000001), 0.45);
        const double reach = unclamped + 0.0000001;
        const double sinceWidth = p < width ? p - width + 1.0 : p - width;
        nearness[l] = std::max(reach - std::min(p, sinceWidth), std::max(p, sinceWidth) - (1.0 - reach));
        const double saw = 2.0 * p - 1.0;
        const double pulse = width > p ? 1.0 : -1.0;
        step.sample[l] = saw + (pulse - saw) * shape;
        const double sum = p + increment;
        phases[l] = sum >= 1.0 ? sum - 1.0 : sum;
        step.before[l] = p;
        step.increment[l] = increment;
    }
    static_assert(blepPairLanes == 4, "four lanes to weigh");
    return std::max(std::max(nearness[0], nearness[1]), std::max(nearness[2], nearness[3])) > 0.0;
}

// BlepOscillator::residual without branches: the same value, whichever side of the step t lies.
HALVO_INLINE_INTO_BOTH_WIDTHS double residual(double t, double dt) noexcept
{
    // One division for either side: dt <= 0.45, so t < dt lies below the middle and t > 1 - dt above it.
    const double u = (t < 0.5 ? t : t - 1.0) / dt;
    const double rising = 2.0 * u - u * u - 1.0;
    const double falling = u * u + 2.0 * u + 1.0;
    return t < dt ? rising : (t > 1.0 - dt ? falling : 0.0);
}

// BlepOscillator::next()'s sample for every lane of one oscillator, from its phase before the frame.
HALVO_INLINE_INTO_BOTH_WIDTHS void stepWhole(double width, double shape, BlepPairLanes::Oscillators& step) noexcept
{
#pragma GCC unroll 1
    for (std::size_t l = 0; l < blepPairLanes; ++l)
    {
        const double p = step.before[l];
        const double dt = step.increment[l];
        const double atWrap = residual(p, dt);
        const double saw = 2.0 * p - 1.0 - atWrap;
        const double sinceWidth = p < width ? p - width + 1.0 : p - width;
        const double pulse = (width > p ? 1.0 : -1.0) + atWrap - residual(sinceWidth, dt);
        step.sample[l] = saw + (pulse - saw) * shape;
    }
}
} // namespace blepLanes

HALVO_INLINE_INTO_BOTH_WIDTHS void runBlepPairs(BlepPairLanes& lanes) noexcept
{
    constexpr std::size_t n = blepPairLanes;
    std::array<double, n> frequencies;
    for (std::size_t l = 0; l < n; ++l)
        frequencies[l] = lanes.frequencies[l][0];
    std::array<double, n> lowerPhases = lanes.lowerPhases;
    std::array<double, n> upperPhases = lanes.upperPhases;
    // Held in locals, which the stores to the working space cannot touch.
    const double width = lanes.width;
    const double shape = lanes.shape;
    std::size_t nearCount = 0;
    for (std::size_t i = 0; i < lanes.frames; ++i)
    {
        if (!lanes.steadyPitch)
            for (std::size_t l = 0; l < n; ++l)
                frequencies[l] = lanes.frequencies[l][i];
        auto& step = lanes.steps[i];
        const bool lowerNear =
            blepLanes::stepAway(lowerPhases.data(), frequencies.data(), lanes.lowerScales[i], width, shape, step[0]);
        const bool upperNear =
            blepLanes::stepAway(upperPhases.data(), frequencies.data(), lanes.upperScales[i], width, shape, step[1]);
        lanes.nearSteps[nearCount] = static_cast<std::uint32_t>(2 * i);
        nearCount += lowerNear ? 1 : 0;
        lanes.nearSteps[nearCount] = static_cast<std::uint32_t>(2 * i + 1);
        nearCount += upperNear ? 1 : 0;
    }
    lanes.lowerPhases = lowerPhases;
    lanes.upperPhases = upperPhases;

    for (std::size_t k = 0; k < nearCount; ++k)
    {
        const std::uint32_t near = lanes.nearSteps[k];
        blepLanes::stepWhole(width, shape, lanes.steps[near >> 1u][near & 1u]);
    }

    for (std::size_t i = 0; i < lanes.frames; ++i)
    {
        const auto& step = lanes.steps[i];
        float* mix = lanes.mix + i * lanes.mixStride;
        for (std::size_t l = 0; l < n; ++l)
            mix[l] = (static_cast<float>(step[0].sample[l]) + static_cast<float>(step[1].sample[l])) * 0.5f;
    }
}
} // namespace duzazederu::instrument
