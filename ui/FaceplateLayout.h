#pragma once

#include "catalog/Catalog.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace halvohardware
{
struct FaceplateSection
{
    juce::Rectangle<int> bounds;
    juce::String title;
};

// Where a product's sections, controls and name labels sit, in design units (1100 wide, y down).
struct FaceplateLayout
{
    static constexpr int maxSections = 16;

    std::array<juce::Rectangle<int>, duzazederu::maxParameters> knobBounds {}; // empty where no section lists it
    std::array<juce::Rectangle<int>, duzazederu::maxParameters> labelBounds {};
    std::array<FaceplateSection, maxSections> sections {};
    std::int32_t sectionCount = 0;
    std::int32_t contentBottom = 260; // the lowest section edge
};

// The product's sections in their order; each row of controls is a 34-unit label band over a 108-unit
// control, rows 148 units apart under a 27-unit title band. A parameter no section lists gets a
// full-width section of its own.
FaceplateLayout buildFaceplateLayout(std::int32_t catalogId, const duzazederu::ProductDescriptor& descriptor);
} // namespace halvohardware
