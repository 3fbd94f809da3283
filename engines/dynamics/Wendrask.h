#pragma once

#include "ControlCaches.h"
#include "Ladder.h"
#include "ProductFrame.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"

#include <array>
#include <cstddef>
#include <cstdint>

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

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return silent; }

    // The cutoff in Hz for a setting of "cutoff" and "tracking" and a follower level.
    static double trackedCutoff(float cutoffHz, float trackingOctaves, float level, double sampleRate) noexcept;

private:
    // A channel's ladder, its previous input and its output smoother.
    struct Channel
    {
        LadderChannel ladder;
        float previous = 0.0f;
        double smoothed = 0.0;

        float frame(float x, double driveGain, const LadderTuning& tuning, double compensation) noexcept;
    };

    double rate = fallbackRate;
    float envelope = 0.0f;
    std::array<Channel, 2> channels {};
    FollowerCoefficientCache riseCoefficients;
    FollowerCoefficientCache fallCoefficients;
    DecibelGainCache driveGains;
    DecibelGainCache outputGains;
    // The tuning at the last cutoff and resonance.
    LastValueCache<std::pair<double, float>, LadderTuning> tunings;
    Meters silent;
};
} // namespace duzazederu::dynamics
