#include "engines/common/ProductList.h"

#include <gtest/gtest.h>

#include <variant>

namespace duzazederu
{
namespace
{
struct StandIn
{
};

struct Echo
{
    static constexpr std::int32_t catalogId = 38;
};

struct Chamber
{
    static constexpr std::int32_t catalogId = 31;
};

using Products = ProductList<Echo, Chamber>;

TEST(ProductList, BuildsTheProductOfTheIdAndTheStandInForAnyOther)
{
    Products::Variant<StandIn> product;
    Products::emplace(product, 31);
    EXPECT_TRUE(std::holds_alternative<Chamber>(product));
    Products::emplace(product, 38);
    EXPECT_TRUE(std::holds_alternative<Echo>(product));
    Products::emplace(product, 40);
    EXPECT_TRUE(std::holds_alternative<StandIn>(product));

    static_assert(Products::contains(38) && Products::contains(31) && !Products::contains(40));
}
} // namespace
} // namespace duzazederu
