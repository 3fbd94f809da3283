#include "ui/FaceplateSections.h"

#include "catalog/Catalog.h"

#include <gtest/gtest.h>

#include <iterator>

namespace halvohardware
{
namespace
{
// Adding a product to the catalog without its faceplate, or a faceplate without the drawing its strip kind
// asks for, would leave a blank or half-drawn editor.
TEST(FaceplatePlan, EveryCatalogProductHasOneWithWhatItsDrawingNeeds)
{
    using duzazederu::StripKind;
    for (const auto& product : duzazederu::catalog::products)
    {
        SCOPED_TRACE(product.name);
        const FaceplatePlan* plan = faceplatePlan(product.id);
        ASSERT_NE(plan, nullptr);
        EXPECT_GT(plan->sectionCount, 0);
        const Drawing& d = plan->drawing;
        switch (product.traits.strip)
        {
            case StripKind::signalArchitecture:
                EXPECT_TRUE(d.words[0] != nullptr && d.words[1] != nullptr && d.words[2] != nullptr);
                break;
            case StripKind::detectorChain: EXPECT_TRUE(d.words[0] != nullptr && d.words[1] != nullptr); break;
            case StripKind::tapeReels: EXPECT_GT(d.reelRadius, 0.0f); break;
            case StripKind::space: EXPECT_NE(d.space.caption, nullptr); break;
            case StripKind::grille: EXPECT_NE(d.grille.caption, nullptr); break;
            case StripKind::none:
            case StripKind::cassette:
            case StripKind::plate:
            case StripKind::springs:
            case StripKind::drumPads: break;
        }
    }
}

TEST(FaceplatePlan, UnknownIdsHaveNoneAndNoFaders)
{
    for (const std::int32_t id : { 0, 1, 63 })
    {
        EXPECT_EQ(faceplatePlan(id), nullptr);
        EXPECT_FALSE(isFader(faceplatePlan(id), 0));
    }
}

TEST(FaceplatePlan, FadersAreTheNamedPositions)
{
    const FaceplatePlan* limiter = faceplatePlan(9);
    ASSERT_NE(limiter, nullptr);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(isFader(limiter, p), p == 0 || p == 3) << p;
    const FaceplatePlan* organ = faceplatePlan(60);
    ASSERT_NE(organ, nullptr);
    for (int p = 0; p < 20; ++p)
        EXPECT_EQ(isFader(organ, p), p >= 5 && p <= 13) << p;
}
} // namespace
} // namespace halvohardware
