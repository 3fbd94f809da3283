#pragma once

#include "PitchAnalysis.h"
#include "PitchShifter.h"
#include "ScaleSnapping.h"
#include "catalog/Catalog.h"
#include "engines/common/OnePole.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Balquid, key-aware two-voice harmony. Voice v sings the note e_v = snapped(nu + interval_v) of the detected
// note nu (60 without a detection): its ratio R_v = 2^((e_v - nu) / 12), followed over a 20 ms time constant,
// drives its own two-tap shifter on both channels. Voice 1 sounds at 1 on the left and 1 - spread on the
// right, voice 2 the other way round, and the wet pair is 0.6 times those sums; the unshifted input is heard
// only through the mix with the aligned dry frame.
class Balquid
{
public:
    static constexpr std::int32_t catalogId = 51;
    enum Slot : std::size_t
    {
        key,
        scale,
        interval1,
        interval2,
        spread,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = {
        "key", "scale", "interval1", "interval2", "spread", "output", "mix"
    };
    static_assert(hasParameters(catalogId, parameterIds), "Balquid's slots follow its catalog row");

    void prepare(double sampleRate);

    std::int32_t latencySamples() const noexcept { return analysis.latencySamples(); }

    void update(const float* p) noexcept;

    // Replaces dry with the frame recorded the latency before.
    StereoPair process(StereoPair& dry) noexcept
    {
        if (analysis.take(dry))
            retarget();
        for (std::size_t v = 0; v < voiceCount; ++v)
        {
            ratios[v] = onePoleStep(ratios[v], targets[v], glide);
            shifters[v].advance(ratios[v]);
        }
        const StereoPair first = shifters[0].shift(analysis.recorded());
        const StereoPair second = shifters[1].shift(analysis.recorded());
        return { voiceLevel * (first.left + second.left * farSide),
                 voiceLevel * (first.right * farSide + second.right) };
    }

private:
    static constexpr std::size_t voiceCount = 2;
    static constexpr float voiceLevel = 0.6f;

    void retarget() noexcept;

    PitchAnalysis analysis;
    std::array<PitchShifter, voiceCount> shifters;
    std::array<float, voiceCount> intervals {};
    std::array<float, voiceCount> targets { 1.0f, 1.0f };
    std::array<float, voiceCount> ratios { 1.0f, 1.0f };
    std::int32_t keyNote = 0;
    Scale scaleKind = Scale::major;
    float farSide = 0.3f;
    float glide = 1.0f;
};
} // namespace duzazederu
