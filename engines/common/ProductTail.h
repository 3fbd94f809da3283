#pragma once

#include "catalog/Catalog.h"

#include <type_traits>

namespace duzazederu
{
namespace detail
{
template <typename Product, typename = void>
constexpr bool hasTailMember = false;
template <typename Product>
constexpr bool hasTailMember<Product, std::void_t<decltype(&Product::tailSeconds)>> = true;
} // namespace detail

// How long a product rings on after its input stops, with the clamped values p. A product whose catalog row
// rings on states it as static double tailSeconds(const float* p) noexcept, from its settings; a product whose
// row does not stops with its input and states nothing. A product that disagrees with its row stops the build.
template <typename Product>
double productTail(const float* p) noexcept
{
    if constexpr (!traitsOf(Product::catalogId).ringsOn)
    {
        static_assert(!detail::hasTailMember<Product>, "a product whose catalog row does not ring on has no tail");
        return 0.0;
    }
    else
    {
        static_assert(detail::hasTailMember<Product>,
                      "a product whose catalog row rings on states how long: static double tailSeconds(const float* p) "
                      "noexcept");
        if constexpr (detail::hasTailMember<Product>)
        {
            static_assert(std::is_convertible_v<decltype(&Product::tailSeconds), double (*)(const float*) noexcept>,
                          "a product whose catalog row rings on states how long: static double tailSeconds(const "
                          "float* p) noexcept");
            return Product::tailSeconds(p);
        }
        return 0.0;
    }
}
} // namespace duzazederu
