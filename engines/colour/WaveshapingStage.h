#pragma once

#include "ColourPrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/OversampledWaveshaper.h"
#include "engines/common/StereoPair.h"
#include "engines/common/StereoWindow.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The frame as it comes, for a product with no filter before or after its curve.
inline constexpr auto unchanged = [](StereoPair x) noexcept { return x; };

// The two ends of a waveshaping product: both channels through the four-times oversampled waveshaper with the
// product's curve, and, after the product's filters, the DC blockers that take out the offset an asymmetric
// curve leaves. The oversampler delays by `latency` frames, which the product's catalog row reports; the dry
// frame it mixes against is delayed as much here, so that a blend of the two stays flat.
class WaveshapingStage
{
public:
    static constexpr std::int32_t latency = OversampledWaveshaper::latency;
    static_assert(latency == catalog::oversampledShapingFrames, "the rows of the oversampled products report it");

    // Sets the DC blockers' corner for the rate and clears the memories.
    void prepare(double sampleRate) noexcept
    {
        shaper.reset();
        dryDelay.reset();
        leftBlocker.prepare(sampleRate);
        rightBlocker.prepare(sampleRate);
    }

    // Runs `frames` frames of left and right through the product: before(x) makes the curve's input from the
    // input frame x, the oversampled curve shapes it, after(y) filters the shaped frame, the DC blockers follow,
    // and emit(i, dry, wet) takes frame i's wet frame with the dry frame `latency` frames late, in line with it.
    // Frames go through in runs: before() for a whole run, the curve, then after() for the run.
    template <typename Before, typename Curve, typename After, typename Emit>
    void run(const float* left, const float* right, std::int32_t frames, Before&& before, const Curve& curve,
             After&& after, Emit&& emit) noexcept
    {
        runReplacingDry(
            left, right, frames,
            [&](StereoPair& dry) {
            const StereoPair x = dry;
            dry = alignDry(x);
            return before(x);
            },
            curve, after, emit);
    }

    // The same, where before(dry) also replaces the input frame dry with the dry frame it is in line with.
    template <typename Before, typename Curve, typename After, typename Emit>
    void runReplacingDry(const float* left, const float* right, std::int32_t frames, Before&& before,
                         const Curve& curve, After&& after, Emit&& emit) noexcept
    {
        for (std::int32_t start = 0; start < frames; start += runFrames)
        {
            const std::int32_t count = std::min(runFrames, frames - start);
            for (std::int32_t i = 0; i < count; ++i)
            {
                StereoPair dry { left[start + i], right[start + i] };
                const StereoPair x = before(dry);
                dries[static_cast<std::size_t>(i)] = dry;
                shaped[2 * static_cast<std::size_t>(i)] = x.left;
                shaped[2 * static_cast<std::size_t>(i) + 1] = x.right;
            }
            shaper.process(shaped.data(), static_cast<std::size_t>(count), curve);
            for (std::int32_t i = 0; i < count; ++i)
            {
                const auto at = static_cast<std::size_t>(i);
                emit(start + i, dries[at], blockDc(after(StereoPair { shaped[2 * at], shaped[2 * at + 1] })));
            }
        }
    }

private:
    static constexpr auto runFrames = static_cast<std::int32_t>(OversampledWaveshaper::runFrames);

    // The dry frame `latency` frames late, in line with the shaped frame of the same run.
    StereoPair alignDry(StereoPair dry) noexcept
    {
        dryDelay.push(dry);
        return dryDelay.frame(0);
    }

    StereoPair blockDc(StereoPair y) noexcept { return { leftBlocker.process(y.left), rightBlocker.process(y.right) }; }

    OversampledWaveshaper shaper;
    StereoWindow<latency + 1> dryDelay;
    colourprimitives::DcBlocker leftBlocker;
    colourprimitives::DcBlocker rightBlocker;
    // One run's dry frames and its frames through the curve, stereo interleaved.
    std::array<StereoPair, OversampledWaveshaper::runFrames> dries {};
    std::array<float, 2 * OversampledWaveshaper::runFrames> shaped {};
};
} // namespace duzazederu
