#include "DynamicsEngine.h"

#include "engines/common/ProductLatency.h"
#include "engines/common/SampleRate.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace duzazederu
{
namespace
{
// Only some products have their loops built twice.
template <typename Product, typename = void>
constexpr bool hasTwoBuilds = false;
template <typename Product>
constexpr bool hasTwoBuilds<Product, std::void_t<decltype(&Product::useBaselineBuild)>> = true;

// Only the equalisers have a response to draw.
template <typename Product, typename = void>
constexpr bool hasResponse = false;
template <typename Product>
constexpr bool hasResponse<Product, std::void_t<decltype(&Product::response)>> = true;

template <typename Product>
struct ProductTag
{
    using type = Product;
};

template <typename... Listed>
dynamics::ResponseCurves responseOf(ProductList<Listed...>, std::int32_t catalogId, const float* p, double sampleRate,
                                    const dynamics::BandGains& bandGains)
{
    dynamics::ResponseCurves curves;
    const auto ask = [&](auto tag) {
        using Product = typename decltype(tag)::type;
        if constexpr (hasResponse<Product>)
            curves = Product::response(p, sampleRate, bandGains);
        return true;
    };
    ((Listed::catalogId == catalogId && ask(ProductTag<Listed> {})) || ...);
    return curves;
}
} // namespace

DynamicsEngine::DynamicsEngine(std::int32_t catalogId) : parameters(buildDynamicsDescriptor(catalogId))
{
    dynamics::Products::emplace(product, catalogId);
    spanRunner = runnerOf(product);
}

DynamicsEngine::DynamicsEngine(std::int32_t catalogId, StandInOnly) : parameters(buildDynamicsDescriptor(catalogId))
{
    dynamics::Products::emplaceStandIn(product, catalogId);
    spanRunner = runnerOf(product);
}

template <typename Product>
void DynamicsEngine::runProduct(DynamicsEngine& engine, float* left, float* right, std::int32_t frames,
                                const float* values) noexcept
{
    const float* p = engine.parameters.take(values);
    std::get_if<Product>(&engine.product)->process(p, dynamics::Span { left, right, frames });
}

DynamicsEngine::SpanRunner DynamicsEngine::runnerOf(
    const dynamics::Products::Variant<dynamics::PassThrough>& product) noexcept
{
    return std::visit([](const auto& running) -> SpanRunner { return &runProduct<std::decay_t<decltype(running)>>; },
                      product);
}

void DynamicsEngine::prepare(double sampleRate, std::int32_t)
{
    rate = sampleRateOrFallback(sampleRate, dynamics::fallbackRate);
    std::visit([this](auto& running) { running.prepare(rate); }, product);
}

dynamics::ResponseCurves DynamicsEngine::response(std::int32_t catalogId, const float* values, double sampleRate,
                                                  const dynamics::BandGains& bandGains)
{
    ParameterIntake intake(buildDynamicsDescriptor(catalogId));
    return responseOf(dynamics::Products {}, catalogId, intake.take(values),
                      sampleRateOrFallback(sampleRate, dynamics::fallbackRate), bandGains);
}

float DynamicsEngine::gainReduction() const noexcept
{
    const float meter = std::visit([](const auto& running) { return running.meters().reduction; }, product);
    return meter > 0.0f ? meter : 0.0f;
}

float DynamicsEngine::bandReduction(std::int32_t band) const noexcept
{
    const auto index = static_cast<std::size_t>(std::clamp(band, 0, 3));
    return std::visit([index](const auto& running) { return running.meters().bands[index]; }, product);
}

std::array<float, 4> DynamicsEngine::bandReductions() const noexcept
{
    return std::visit([](const auto& running) { return running.meters().bands; }, product);
}

std::int32_t DynamicsEngine::latencySamples() const noexcept
{
    return runningLatency(product);
}

void DynamicsEngine::useBaselineBuild() noexcept
{
    std::visit(
        [](auto& running) {
        if constexpr (hasTwoBuilds<std::decay_t<decltype(running)>>)
            running.useBaselineBuild();
        },
        product);
}
} // namespace duzazederu
