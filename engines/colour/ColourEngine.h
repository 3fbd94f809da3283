#pragma once

#include "Balquid.h"
#include "ColourPrimitives.h"
#include "ColourStandIn.h"
#include "Drestan.h"
#include "Ethvane.h"
#include "Helmiro.h"
#include "Ilvarno.h"
#include "Kesmira.h"
#include "Mirkol.h"
#include "Pimvaro.h"
#include "Quilbar.h"
#include "Ruvesta.h"
#include "Sombrik.h"
#include "Tarvesk.h"
#include "Torvenn.h"
#include "Ulbrana.h"
#include "Vospra.h"
#include "Zorvida.h"
#include "catalog/Catalog.h"
#include "engines/common/EngineContract.h"
#include "engines/common/ProductList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu
{
// The colour family: one instance runs one product of the list below, or the stand-in for the family's other
// ids. Per frame: input guard (non-finite samples become 0, others are limited to +-1e30), the product's wet
// pair, and the output stage left = dry + (wet 10^(0.05 output) - dry) mix, with "output" and "mix" the slots
// the product names. The dry pair is the guarded input, or the product's latency-aligned copy where it delays
// its signal. Values are used as delivered; without a values array the product's defaults stand in.
// processBlock() leaves the samples alone until the first prepare().
class ColourEngine
{
public:
    static constexpr EngineContract contract { true, false, false, true, false };

    explicit ColourEngine(std::int32_t catalogId);
    // The stand-in on the row of catalogId, in place of its product.
    ColourEngine(std::int32_t catalogId, StandInOnly);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    void processBlock(float* left, float* right, std::int32_t frames, const float* values) noexcept
    {
        // The product's memories are sized by prepare; until then the samples stay as they are.
        if (prepared)
            spanRunner(*this, left, right, frames, values != nullptr ? values : defaults.data());
    }
    std::int32_t latencySamples() const noexcept { return latency; }
    // Handed to the product that takes a cabinet response; the others have no use for one.
    void setImpulseResponse(const float* samples, std::size_t count);

    double sampleRate() const noexcept { return rate; }
    bool isPrepared() const noexcept { return prepared; }
    std::int32_t parameterCount() const noexcept { return valueCount; }
    // The cabinet response the product keeps; empty for a product without one.
    const std::vector<float>& impulseResponse() const noexcept;

private:
    // Every product class of the family; the stand-in serves the family's other ids.
    using Products = ProductList<Sombrik, Ethvane, Mirkol, Drestan, Quilbar, Vospra, Helmiro, Tarvesk, Ulbrana, Zorvida,
                                 Ruvesta, Balquid, Kesmira, Torvenn, Pimvaro, Ilvarno>;

    // The two channels' sample buffers share no memory with each other or with the product, so the product's
    // memories stay in registers from frame to frame instead of being stored and read back around every sample.
    template <typename Product>
    void run(Product& running, float* __restrict left, float* __restrict right, std::int32_t frames,
             const float* p) noexcept;

    // The span of the product the variant holds, chosen when it is emplaced: a span costs one indirect call
    // instead of a visit.
    using SpanRunner = void (*)(ColourEngine&, float*, float*, std::int32_t, const float*) noexcept;
    template <typename Product>
    static void runProduct(ColourEngine& engine, float* left, float* right, std::int32_t frames,
                           const float* p) noexcept;
    static SpanRunner runnerOf(const Products::Variant<ColourStandIn>& product) noexcept;

    std::int32_t valueCount = 0;
    std::array<float, maxParameters> defaults {};

    double rate = 48000.0;
    bool prepared = false;
    std::int32_t latency = 0;

    Products::Variant<ColourStandIn> product;
    SpanRunner spanRunner;
    colourprimitives::DecibelGain outputGain;
};
} // namespace duzazederu
