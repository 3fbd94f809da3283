#pragma once

#include "HilbertPair.h"
#include "TimePrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// The single-sideband shifter: each side's input and its Hilbert quadrature, turned by a carrier phase,
// give d cos - q sin, every frequency moved by shift + fine Hz (the right side by the stereo offset more);
// the ring blend fades towards d cos, both sidebands. The Hilbert pair delays the signal by 64 frames (the
// latency it reports), and the frame mixes against the input as late.
class Solvirk
{
public:
    static constexpr std::int32_t catalogId = 48;
    enum Slot : std::size_t
    {
        shift,
        fine,
        ring,
        stereo,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "shift", "fine", "ring", "stereo", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Solvirk's slots follow its catalog row");

    void prepare(double sampleRate);
    // Replaces dry with the input as late as the latency.
    StereoPair process(const float* p, StereoPair& dry) noexcept;

    std::int32_t latencySamples() const noexcept { return HilbertPair::delayFrames; }

private:
    double sampleRate = 48000.0;
    HilbertPair hilbert;
    // The left and right carriers.
    std::array<timeprimitives::Lfo, 2> carriers;
    LastValueCache<float, float> outputGain;
};
} // namespace duzazederu
