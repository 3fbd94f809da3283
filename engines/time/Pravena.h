#pragma once

#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The shaped tremolo and auto-pan: each side's gain swings by the depth with a sine that the shape bends
// towards a square wave, the right side's swing a stereo phase behind the left's, or opposed when panning.
class Pravena
{
public:
    static constexpr std::int32_t catalogId = 45;
    enum Slot : std::size_t
    {
        rate,
        shape,
        depth,
        phase,
        pan,
        mix
    };
    static constexpr const char* parameterIds[] = { "rate", "shape", "depth", "phase", "pan", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Pravena's slots follow its catalog row");

    void prepare(double sampleRate);
    StereoPair process(const float* p, StereoPair in) noexcept;

private:
    timeprimitives::RateLfo lfo;
    // The right side's lead over the left, in cycles, as a turn of the LFO.
    LastValueCache<double, timeprimitives::LfoLead> rightLeads;
};
} // namespace duzazederu
