#pragma once

#include "Brunact.h"
#include "Carvolt.h"
#include "ChainResponse.h"
#include "Dorbisk.h"
#include "Harnoda.h"
#include "Jorlex.h"
#include "Lumvex.h"
#include "Marvisk.h"
#include "Nirvel.h"
#include "Olvidra.h"
#include "Ozrine.h"
#include "PassThrough.h"
#include "Pelmarq.h"
#include "Pestrel.h"
#include "ProductFrame.h"
#include "Quendra.h"
#include "Skelda.h"
#include "Tovrel.h"
#include "Vintrel.h"
#include "Wendrask.h"
#include "Yrvane.h"
#include "Zeltane.h"
#include "catalog/Catalog.h"
#include "engines/common/EngineContract.h"
#include "engines/common/ParameterIntake.h"
#include "engines/common/ProductList.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
namespace dynamics
{
// Every product of the family, each built by its catalog id.
using Products = ProductList<Tovrel, Quendra, Marvisk, Zeltane, Brunact, Olvidra, Pestrel, Yrvane, Skelda, Dorbisk,
                             Lumvex, Harnoda, Vintrel, Ozrine, Carvolt, Nirvel, Pelmarq, Wendrask, Jorlex>;

// The stand-in passes audio through undelayed, so no row of the family that it serves may name a latency.
constexpr bool standInRowsHaveNoLatency()
{
    for (const Product& product : catalog::products)
        if (product.traits.family == Family::dynamics && !Products::contains(product.id)
            && product.traits.latency.kind != LatencyRule::Kind::none)
            return false;
    return true;
}
static_assert(standInRowsHaveNoLatency(), "a dynamics row with a latency needs its own product class");
} // namespace dynamics

// The dynamics and equaliser family. Every span: parameter intake (clamped to range,
// defaults for non-finite or missing values), then the product of the catalog id, which guards its input,
// processes the span in place and leaves as dry + (wet - dry) mix; gain reduction = max(the product's meter,
// 0). A span of frames shares one set of values, so the intake and what the products derive from the values
// run once per span.
class DynamicsEngine
{
public:
    static constexpr EngineContract contract { true, true, false, false, false };

    explicit DynamicsEngine(std::int32_t catalogId);
    // The stand-in on the row of catalogId, in place of its product.
    DynamicsEngine(std::int32_t catalogId, StandInOnly);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    // values is absent or, like the Processor's array, holds maxParameters floats of which the first
    // parameter-count ones are the controls in descriptor order (the rest are read but never used).
    // frames is at least 1.
    void processBlock(float* left, float* right, std::int32_t frames, const float* values) noexcept
    {
        spanRunner(*this, left, right, frames, values);
    }
    void process(float* left, float* right, const float* values) noexcept { processBlock(left, right, 1, values); }

    float bandReduction(std::int32_t band) const noexcept;
    // All four as bandReduction gives them, read at once.
    std::array<float, 4> bandReductions() const noexcept;
    std::int32_t latencySamples() const noexcept;
    float gainReduction() const noexcept;

    double sampleRate() const noexcept { return rate; }

    // The curves a spectrum view draws for the product of catalogId: what its whole chain does to a sine at each
    // frequency, for control values given as to processBlock (clamped to their ranges, defaults where absent or
    // not finite) at a sample rate (an unusable one as in prepare), designed exactly as the product designs
    // them. bandGains are a dynamic equaliser's current bell gains in dB, its band values. It reads nothing of
    // a running engine, so the editor may call it on its own thread at any time. No curves for a product that
    // is not an equaliser.
    static dynamics::ResponseCurves response(std::int32_t catalogId, const float* values, double sampleRate,
                                             const dynamics::BandGains& bandGains);

    // Runs the loops built for the baseline processor even where those for fused multiply-add could run, so
    // that both builds can be heard side by side on one machine.
    void useBaselineBuild() noexcept;

private:
    // The span of the product the variant holds, chosen when it is emplaced: a span costs one indirect call
    // instead of a visit.
    using SpanRunner = void (*)(DynamicsEngine&, float*, float*, std::int32_t, const float*) noexcept;
    template <typename Product>
    static void runProduct(DynamicsEngine& engine, float* left, float* right, std::int32_t frames,
                           const float* values) noexcept;
    static SpanRunner runnerOf(const dynamics::Products::Variant<dynamics::PassThrough>& product) noexcept;

    double rate = dynamics::fallbackRate;
    dynamics::Products::Variant<dynamics::PassThrough> product;
    SpanRunner spanRunner;
    // Last, after the product's state: its arrays are read only when a control moves.
    ParameterIntake parameters;
};
} // namespace duzazederu
