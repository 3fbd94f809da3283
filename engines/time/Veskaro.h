#pragma once

#include "DampingCoefficient.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The free-time crossed stereo echo: each side's line repeats its input after its own time; the recirculation
// passes through the damping filter and is blended across the lines by the crossfeed, while the echo heard
// is the raw pair of reads through the width stage.
class Veskaro
{
public:
    static constexpr std::int32_t catalogId = 38;
    enum Slot : std::size_t { timeL, timeR, feedback, crossfeed, damping, width, mix };
    static constexpr const char* parameterIds[] = {
        "timeL", "timeR", "feedback", "crossfeed", "damping", "width", "mix"
    };
    static_assert(hasParameters(catalogId, parameterIds), "Veskaro's slots follow its catalog row");

    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;

    // The left (0) or right (1) line.
    const DelayLine& line(std::size_t side) const noexcept { return lines[side]; }

private:
    double rate = 48000.0;
    std::array<DelayLine, 2> lines;
    std::array<float, 2> dampingStates {};
    DampingCoefficient dampingCoefficient;
};
} // namespace duzazederu
