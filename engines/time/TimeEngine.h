#pragma once

#include "Aldrune.h"
#include "Brevisk.h"
#include "Corvane.h"
#include "Delvaro.h"
#include "Estrova.h"
#include "Fandriel.h"
#include "Glosvar.h"
#include "Jendrel.h"
#include "Kolvina.h"
#include "Lutheva.h"
#include "Morvast.h"
#include "Nalvira.h"
#include "Orlesk.h"
#include "Pravena.h"
#include "Quorvel.h"
#include "Rindava.h"
#include "Solvirk.h"
#include "TimeStandIn.h"
#include "Veskaro.h"
#include "engines/common/EngineContract.h"
#include "engines/common/ParameterIntake.h"
#include "engines/common/ProductList.h"

#include <cstdint>
#include <variant>

namespace duzazederu
{
// The time and space products that have a class of their own; the stand-in serves the family's other ids.
using TimeProducts = ProductList<Aldrune, Brevisk, Corvane, Delvaro, Estrova, Fandriel, Glosvar, Veskaro, Jendrel,
                                 Kolvina, Lutheva, Morvast, Nalvira, Orlesk, Pravena, Quorvel, Rindava, Solvirk>;

// The time and space family, around the one product an instance runs: parameter intake
// (defaults for missing or non-finite values, clamped to range), input guard, the product's wet pair, then
// out = dry + (wet - dry) * mix with the product's "mix". Dry is the guarded input, or for a product that
// delays its wet pair, its copy of the input as late. Until prepared, and for ids of other families, the
// samples stay untouched.
class TimeEngine
{
public:
    static constexpr EngineContract contract { true, false, false, false, true };

    explicit TimeEngine(std::int32_t catalogId);
    // The stand-in on the row of catalogId, in place of its product.
    TimeEngine(std::int32_t catalogId, StandInOnly);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    void processBlock(float* left, float* right, std::int32_t frames, const float* values) noexcept
    {
        if (prepared && ofThisFamily)
            spanRunner(*this, left, right, frames, values);
    }
    std::int32_t latencySamples() const noexcept { return latency; }
    // The running product's tail with these values, or 0 for a product that stops with its input.
    double tailSeconds(const float* values) const noexcept;

    double sampleRate() const noexcept { return rate; }
    bool isPrepared() const noexcept { return prepared; }

    // The product this instance runs, or null when it runs another.
    template <typename Product>
    const Product* product() const noexcept
    {
        return std::get_if<Product>(&running);
    }

private:
    // The span of the product the variant holds, chosen when it is emplaced: a span costs one indirect call
    // instead of a visit.
    using SpanRunner = void (*)(TimeEngine&, float*, float*, std::int32_t, const float*) noexcept;
    template <typename Product>
    static void runProduct(TimeEngine& engine, float* left, float* right, std::int32_t frames,
                           const float* values) noexcept;
    static SpanRunner runnerOf(const TimeProducts::Variant<TimeStandIn>& product) noexcept;

    ParameterIntake parameters;
    bool ofThisFamily;
    double rate = 48000.0;
    bool prepared = false;
    std::int32_t latency = 0;
    TimeProducts::Variant<TimeStandIn> running;
    SpanRunner spanRunner;
};
} // namespace duzazederu
