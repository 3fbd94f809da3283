#include "FaceplateLayout.h"

#include "FaceplateSections.h"

#include <algorithm>

namespace halvohardware
{
namespace
{
constexpr int rowPitch = 148;
constexpr int titleBand = 38; // title band and bottom margin together
constexpr int labelOffset = 32;
constexpr int labelHeight = 34;
constexpr int knobOffset = 68;
constexpr int knobHeight = 108;
constexpr int sectionGap = 16;

int baseLineOf(std::int32_t catalogId)
{
    // The spectrum view sits above the sections.
    return duzazederu::traitsOf(catalogId).equaliserView ? 400 : 270;
}

void addSection(FaceplateLayout& layout, const juce::String& title, juce::Rectangle<int> bounds)
{
    if (layout.sectionCount < FaceplateLayout::maxSections)
        layout.sections[static_cast<std::size_t>(layout.sectionCount++)] = { bounds, title };
    layout.contentBottom = std::max(layout.contentBottom, bounds.getBottom());
}

void addPlannedSection(FaceplateLayout& layout, const SectionPlan& plan, int baseLine, int parameterCount)
{
    const int a = plan.x - 50;
    const int b = plan.y - baseLine;
    const int w = plan.width;
    const int c = plan.columns;
    const int rows = (plan.parameterCount + c - 1) / c;
    for (int k = 0; k < plan.parameterCount; ++k)
    {
        const int p = plan.parameters[k];
        if (p < 0 || p >= parameterCount)
            continue;
        const int column = k % c;
        const int top = baseLine + b + rowPitch * (k / c);
        const int m = (w - 16) * column;
        const int left = a + m / c + 58;
        const int cellWidth = (w + m - 16) / c - m / c;
        layout.labelBounds[static_cast<std::size_t>(p)] = { left, top + labelOffset, cellWidth, labelHeight };
        layout.knobBounds[static_cast<std::size_t>(p)] = { left + 3, top + knobOffset, cellWidth - 6, knobHeight };
    }
    addSection(layout, plan.title, { a + 50, baseLine + b, w, rows * rowPitch + titleBand });
}
} // namespace

FaceplateLayout buildFaceplateLayout(std::int32_t catalogId, const duzazederu::ProductDescriptor& descriptor)
{
    FaceplateLayout layout;
    const int parameterCount = std::clamp(descriptor.parameterCount, 0, duzazederu::maxParameters);
    if (const auto* plan = faceplatePlan(catalogId))
        for (int s = 0; s < plan->sectionCount; ++s)
            addPlannedSection(layout, plan->sections[s], baseLineOf(catalogId), parameterCount);

    int y = layout.contentBottom + sectionGap;
    for (int p = 0; p < parameterCount; ++p)
    {
        const auto index = static_cast<std::size_t>(p);
        if (!layout.knobBounds[index].isEmpty())
            continue;
        layout.labelBounds[index] = { 58, y + labelOffset, 984, labelHeight };
        layout.knobBounds[index] = { 61, y + knobOffset, 978, knobHeight };
        addSection(layout, "ADDITIONAL CONTROL", { 50, y, 1000, 186 });
        y = layout.contentBottom + sectionGap;
    }
    return layout;
}
} // namespace halvohardware
