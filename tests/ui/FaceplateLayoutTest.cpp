#include "ui/FaceplateLayout.h"

#include <gtest/gtest.h>

namespace halvohardware
{
namespace
{
using duzazederu::buildProductDescriptor;

FaceplateLayout layoutOf(std::int32_t id)
{
    return buildFaceplateLayout(id, buildProductDescriptor(id));
}

TEST(FaceplateLayout, EveryProductHasItsSectionsAndHeight)
{
    struct Row
    {
        std::int32_t id;
        int bottom;
        int sections;
    };
    const Row rows[] = {
        { 2, 456, 3 },  { 3, 604, 3 },  { 4, 604, 3 },  { 5, 536, 2 },  { 6, 556, 3 },  { 7, 604, 3 },  { 8, 604, 2 },
        { 9, 526, 3 },  { 10, 604, 3 }, { 11, 734, 3 }, { 12, 734, 3 }, { 13, 586, 3 }, { 14, 626, 3 }, { 15, 734, 2 },
        { 16, 786, 3 }, { 17, 734, 2 }, { 18, 586, 4 }, { 19, 526, 3 }, { 20, 604, 3 }, { 21, 521, 3 }, { 22, 536, 3 },
        { 23, 516, 3 }, { 24, 541, 3 }, { 25, 526, 3 }, { 26, 456, 3 }, { 27, 521, 3 }, { 28, 604, 3 }, { 29, 556, 3 },
        { 30, 604, 3 }, { 31, 516, 3 }, { 32, 536, 3 }, { 33, 536, 3 }, { 34, 456, 3 }, { 35, 604, 3 }, { 36, 556, 3 },
        { 37, 536, 3 }, { 38, 752, 4 }, { 39, 752, 5 }, { 40, 506, 3 }, { 41, 516, 3 }, { 42, 546, 3 }, { 43, 516, 3 },
        { 44, 526, 3 }, { 45, 506, 3 }, { 46, 546, 3 }, { 47, 516, 3 }, { 48, 546, 3 }, { 49, 546, 4 }, { 50, 531, 3 },
        { 51, 752, 3 }, { 52, 526, 3 }, { 53, 546, 3 }, { 54, 516, 3 }, { 55, 806, 4 }, { 56, 806, 4 }, { 57, 956, 6 },
        { 58, 656, 4 }, { 59, 726, 4 }, { 60, 856, 4 }, { 61, 656, 4 }, { 62, 726, 4 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.id);
        const auto layout = layoutOf(row.id);
        EXPECT_EQ(layout.contentBottom, row.bottom);
        EXPECT_EQ(layout.sectionCount, row.sections);
        // Every parameter of every product sits in one of the product's own sections.
        const auto descriptor = buildProductDescriptor(row.id);
        for (int p = 0; p < descriptor.parameterCount; ++p)
        {
            const auto knob = layout.knobBounds[static_cast<std::size_t>(p)];
            ASSERT_FALSE(knob.isEmpty()) << descriptor.parameters[p].id;
            bool inside = false;
            for (int s = 0; s < layout.sectionCount; ++s)
                inside = inside || layout.sections[static_cast<std::size_t>(s)].bounds.contains(knob);
            EXPECT_TRUE(inside) << descriptor.parameters[p].id;
        }
        for (int s = 0; s < layout.sectionCount; ++s)
            EXPECT_NE(layout.sections[static_cast<std::size_t>(s)].title, "ADDITIONAL CONTROL");
    }
}

TEST(FaceplateLayout, ControlsAndLabelsSitInTheirCells)
{
    struct Case
    {
        std::int32_t id;
        int parameter;
        juce::Rectangle<int> label;
        juce::Rectangle<int> knob;
    };
    const Case cases[] = {
        { 38, 0, { 58, 302, 204, 34 }, { 61, 338, 198, 108 } },    // alone in a one-column section
        { 38, 3, { 440, 362, 147, 34 }, { 443, 398, 141, 108 } },  // second column, section lowered by 60
        { 38, 6, { 853, 598, 189, 34 }, { 856, 634, 183, 108 } },  // third row of a tall section
        { 12, 3, { 467, 432, 135, 34 }, { 470, 468, 129, 108 } },  // equalisers sit below their spectrum view
        { 55, 1, { 58, 652, 179, 34 }, { 61, 688, 173, 108 } },    // an instrument's second band of sections
        { 60, 13, { 932, 302, 110, 34 }, { 935, 338, 104, 108 } }, // the ninth of nine drawbars
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + "/" + juce::String(c.parameter));
        const auto layout = layoutOf(c.id);
        EXPECT_EQ(layout.labelBounds[static_cast<std::size_t>(c.parameter)], c.label);
        EXPECT_EQ(layout.knobBounds[static_cast<std::size_t>(c.parameter)], c.knob);
    }
    const auto veskaro = layoutOf(38);
    EXPECT_EQ(veskaro.sections[1].bounds, juce::Rectangle<int>(285, 330, 310, 186));
    EXPECT_EQ(veskaro.sections[1].title, "CROSSED FEEDBACK");
    EXPECT_EQ(veskaro.sections[3].bounds, juce::Rectangle<int>(845, 270, 205, 482));
}

TEST(FaceplateLayout, UnplacedParametersGetFullWidthSectionsOfTheirOwn)
{
    // Fallback products have no sections; a parameter given to one is placed below the base line.
    auto descriptor = buildProductDescriptor(0);
    descriptor.parameters[0] = { "one", "One", 0.0f, 1.0f, 0.5f, "" };
    descriptor.parameters[1] = { "two", "Two", 0.0f, 1.0f, 0.5f, "" };
    descriptor.parameterCount = 2;
    const auto bare = buildFaceplateLayout(0, descriptor);
    EXPECT_EQ(bare.sectionCount, 2);
    EXPECT_EQ(bare.sections[0].title, "ADDITIONAL CONTROL");
    EXPECT_EQ(bare.sections[0].bounds, juce::Rectangle<int>(50, 276, 1000, 186));
    EXPECT_EQ(bare.labelBounds[0], juce::Rectangle<int>(58, 308, 984, 34));
    EXPECT_EQ(bare.knobBounds[0], juce::Rectangle<int>(61, 344, 978, 108));
    EXPECT_EQ(bare.sections[1].bounds, juce::Rectangle<int>(50, 478, 1000, 186));
    EXPECT_EQ(bare.contentBottom, 664);

    // A catalog product with one parameter more than its sections list.
    auto veskaro = buildProductDescriptor(38);
    veskaro.parameters[veskaro.parameterCount++] = { "extra", "Extra", 0.0f, 1.0f, 0.5f, "" };
    const auto extended = buildFaceplateLayout(38, veskaro);
    EXPECT_EQ(extended.sectionCount, 5);
    EXPECT_EQ(extended.sections[4].bounds, juce::Rectangle<int>(50, 768, 1000, 186));
    EXPECT_EQ(extended.contentBottom, 954);

    // Without parameters nothing is added.
    const auto empty = layoutOf(63);
    EXPECT_EQ(empty.sectionCount, 0);
    EXPECT_EQ(empty.contentBottom, 260);
}
} // namespace
} // namespace halvohardware
