#pragma once

#include "SaturationCurves.h"
#include "WaveshapingStage.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Ulbrana, symmetric wavefolder: y = shape(x) with the triangle folder ("fold", "symmetry", "offset"), through
// the DC blockers. No filter follows.
class Ulbrana
{
public:
    static constexpr std::int32_t catalogId = 29;
    enum Slot : std::size_t
    {
        fold,
        symmetry,
        offset,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "fold", "symmetry", "offset", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Ulbrana's slots follow its catalog row");

    void prepare(double sampleRate) noexcept { shaping.prepare(sampleRate); }

    std::int32_t latencySamples() const noexcept { return WaveshapingStage::latency; }

    void update(const float* p) noexcept { curve.set(p[fold], p[symmetry], p[offset]); }

    // Replaces dry with its copy delayed as much as the oversampler delays the wet frame.
    StereoPair process(StereoPair& dry) noexcept
    {
        const StereoPair x = dry;
        dry = shaping.alignDry(x);
        return shaping.blockDc(shaping.shape(x, curve));
    }

private:
    WaveshapingStage shaping;
    TriangleFolderCurve curve;
};
} // namespace duzazederu
