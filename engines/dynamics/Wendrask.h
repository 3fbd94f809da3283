#pragma once

#include "ControlCaches.h"
#include "Ladder.h"
#include "LoopBuilds.h"
#include "ProductFrame.h"
#include "catalog/Catalog.h"
#include "engines/common/FastMath.h"
#include "engines/common/LastValueCache.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace duzazederu::dynamics
{
// A nonlinear four-pole ladder (Ladder.h) stepped twice per frame, at twice the sample rate: first on the
// midpoint of the previous and the current input, then on the current one, both driven by g(drive). After each
// step a smoother o <- o + 0.65 (y4 - o) takes the output; the frame's sample is o (1 + 0.5 resonance).
// The cutoff follows the input: a peak follower ("response" up, three times it down) limited to 0..1 moves it
// by "tracking" octaves at full scale, fc = cutoff 2^(tracking e), held within 20 Hz and 0.4 sr.
class Wendrask
{
public:
    static constexpr std::int32_t catalogId = 19;
    enum Slot : std::size_t
    {
        cutoff,
        resonance,
        drive,
        tracking,
        response,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "cutoff",   "resonance", "drive", "tracking",
                                                    "response", "output",    "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Wendrask's slots follow its catalog row");

    Wendrask() noexcept;

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return silent; }

    // The cutoff in Hz for a setting of "cutoff" and "tracking" and a follower level.
    // Inline, so that the loop built for AVX2 calls nothing built for the baseline processor.
    static HALVO_INLINE_INTO_EACH_BUILD double trackedCutoff(float cutoffHz, float trackingOctaves, float level,
                                                             double sampleRate) noexcept
    {
        const float e = std::clamp(level, 0.0f, 1.0f);
        const auto tracked = cutoffHz * static_cast<float>(fastmath::exp2(static_cast<double>(trackingOctaves * e)));
        return std::clamp(static_cast<double>(tracked), 20.0, 0.4 * sampleRate);
    }

    // The span's controls, read once per span.
    struct Controls
    {
        float rise;
        float fall;
        float cutoffHz;
        float trackingOctaves;
        float resonance;
        double driveGain;
        double compensation;
        float gain;
        float mix;
        double rate;
    };

    // What carries over from span to span: the follower, the ladder, each channel's previous input and output
    // smoother, and the tuning at the last cutoff and resonance.
    struct State
    {
        float envelope = 0.0f;
        StereoLadder ladder;
        std::array<float, 2> previous {};
        std::array<double, 2> smoothed {};
        LastValueCache<std::pair<double, float>, LadderTuning> tunings;
    };

    void useBaselineBuild() noexcept { loops.useBaseline(); }

private:
    using Loop = void (*)(const Controls&, State&, Span) noexcept;

    double rate = fallbackRate;
    State state;
    LoopBuilds<Loop> loops;
    FollowerCoefficientCache riseCoefficients;
    FollowerCoefficientCache fallCoefficients;
    DecibelGainCache driveGains;
    DecibelGainCache outputGains;
    Meters silent;
};
} // namespace duzazederu::dynamics
