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

    // Emits each frame's wet frame with the dry frame in line with it (see WaveshapingStage::run).
    template <typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Emit&& emit) noexcept
    {
        shaping.run(left, right, frames, unchanged, curve, unchanged, emit);
    }

private:
    WaveshapingStage shaping;
    TriangleFolderCurve curve;
};
} // namespace duzazederu
