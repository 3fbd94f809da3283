#pragma once

#include "catalog/Catalog.h"

#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

namespace duzazederu
{
namespace detail
{
template <typename Product, typename = void>
constexpr bool hasLatencyMember = false;
template <typename Product>
constexpr bool hasLatencyMember<Product, std::void_t<decltype(&Product::latencySamples)>> = true;
} // namespace detail

// The latency a product adds. A product whose catalog row names a latency rule states it as
// std::int32_t latencySamples() const noexcept, worked out from that rule at its rate; a product whose row names
// none adds none and states nothing. Either way round, a product that disagrees with its row stops the build, so
// a reported latency always lives beside the code that delays the signal.
template <typename Product>
std::int32_t productLatency(const Product& product) noexcept
{
    if constexpr (traitsOf(Product::catalogId).latency.kind == LatencyRule::Kind::none)
    {
        static_assert(!detail::hasLatencyMember<Product>, "a product whose catalog row names no latency adds none");
        return 0;
    }
    else
    {
        static_assert(
            detail::hasLatencyMember<Product>,
            "a product whose catalog row names a latency states it: std::int32_t latencySamples() const noexcept");
        if constexpr (detail::hasLatencyMember<Product>)
        {
            static_assert(
                std::is_convertible_v<decltype(&Product::latencySamples), std::int32_t (Product::*)() const noexcept>,
                "a product whose catalog row names a latency states it: std::int32_t latencySamples() const noexcept");
            return product.latencySamples();
        }
        return 0;
    }
}

// The latency of what a family engine runs: its product's, checked as above, or its stand-in's, which states
// that of the row it serves.
template <typename StandIn, typename... Products>
std::int32_t runningLatency(const std::variant<StandIn, Products...>& running) noexcept
{
    return std::visit(
        [](const auto& alternative) -> std::int32_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(alternative)>, StandIn>)
                return alternative.latencySamples();
            else
                return productLatency(alternative);
        },
        running);
}
} // namespace duzazederu
