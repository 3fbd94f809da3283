#pragma once

#include "engines/common/FusedMultiplyAdd.h"

// A product's loop built twice, for the baseline processor and for AVX2 with fused multiply-add: the build
// this processor can run is chosen once, when the product is made. Tests and benchmarks can ask for the
// baseline build, so that both can be heard side by side on one machine.
namespace duzazederu::dynamics
{
template <typename Loop>
class LoopBuilds
{
public:
    LoopBuilds(Loop fused, Loop baselineLoop) noexcept
        : baseline(baselineLoop),
          chosen(fastmath::processorHasFusedMultiplyAdd() ? fused : baselineLoop)
    {
    }

    void useBaseline() noexcept { chosen = baseline; }

    Loop chosenLoop() const noexcept { return chosen; }

private:
    Loop baseline;
    Loop chosen;
};
} // namespace duzazederu::dynamics
