#pragma once

#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The six-voice ensemble: up to six reads of the input, each swept by the LFO a sixth of a cycle after the
// one before, alternately from the left and right line, panned round the circle and averaged, then the
// width stage.
class Lutheva
{
public:
    static constexpr std::int32_t catalogId = 41;
    enum Slot : std::size_t
    {
        rate,
        depth,
        voices,
        width,
        delay,
        mix
    };
    static constexpr const char* parameterIds[] = { "rate", "depth", "voices", "width", "delay", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Lutheva's slots follow its catalog row");

    static constexpr std::size_t maximumVoices = 6;

    Lutheva();
    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;

private:
    double sampleRate = 48000.0;
    double lfoPhase = 0.0;
    LastValueCache<float, double> phaseStep;
    // Voice n's LFO lead of n / 6 cycle; its sine is also the voice's pan at full width.
    std::array<timeprimitives::LfoLead, maximumVoices> voiceLeads;
    std::array<DelayLine, 2> lines;
};
} // namespace duzazederu
