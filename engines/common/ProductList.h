#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <variant>

namespace duzazederu
{
// Asks a family engine to run its stand-in on a row even where a product class serves it: the family's frame
// around a product that only passes audio through, for measuring what the frame itself costs.
struct StandInOnly
{
};

// The products of one engine family, registered in one list. Each product class names its catalog id as
// static constexpr std::int32_t catalogId. The family engine holds a Variant of them with a stand-in first,
// for the ids of the family that no product class runs yet, and emplaces the product of its catalog id: an
// instance holds exactly the product it runs, and only that product's memory.
template <typename... Products>
struct ProductList
{
    template <typename StandIn>
    using Variant = std::variant<StandIn, Products...>;

    static constexpr bool contains(std::int32_t catalogId) { return ((Products::catalogId == catalogId) || ...); }

    // The product of catalogId, or the stand-in when no product of the list has that id; a stand-in that reads
    // the row it serves is built with the id.
    template <typename StandIn>
    static void emplace(Variant<StandIn>& product, std::int32_t catalogId)
    {
        const bool found =
            ((Products::catalogId == catalogId ? (product.template emplace<Products>(), true) : false) || ...);
        if (!found)
            emplaceStandIn(product, catalogId);
    }

    template <typename StandIn>
    static void emplaceStandIn(Variant<StandIn>& product, std::int32_t catalogId)
    {
        if constexpr (std::is_constructible_v<StandIn, std::int32_t>)
            product.template emplace<StandIn>(catalogId);
        else
            product.template emplace<StandIn>();
    }

private:
    static constexpr bool idsDiffer()
    {
        constexpr std::int32_t ids[] = { Products::catalogId..., 0 };
        for (std::size_t i = 0; i < sizeof...(Products); ++i)
            for (std::size_t j = i + 1; j < sizeof...(Products); ++j)
                if (ids[i] == ids[j])
                    return false;
        return true;
    }
    static_assert(idsDiffer(), "each product of a family has its own catalog id");
};
} // namespace duzazederu
