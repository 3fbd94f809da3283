#pragma once

#include "catalog/Catalog.h"

#include <cstdint>
#include <vector>

namespace halvospectrum
{
// One draggable band of the spectrum view, its parameters as descriptor positions (-1 where the band has
// none). It sits at the frequency value(frequencyParameter) x frequencyScale, or defaultFrequency when that is
// fixed, and at the gain gainSign x value(gainParameter) (-1 shows a cut control as the cut it makes).
struct ViewNode
{
    std::int32_t gainParameter;
    std::int32_t frequencyParameter;
    std::int32_t qParameter;
    float defaultFrequency;
    float frequencyScale;
    float gainSign;
    float lowered; // drawn this many units low, so that it does not hide a node of the same setting
};

// A node as a product's row names it: parameters by identifier, null where there is none.
struct NodePlan
{
    const char* gain;
    const char* frequency;
    const char* q;
    float defaultFrequency;
    float frequencyScale;
    float gainSign;
    float lowered;
};

// What an equaliser's graph shows besides its curves: its title, its help line and its nodes in order.
struct EqViewPlan
{
    static constexpr int maxNodes = 12;

    std::int32_t catalogId;
    const char* title;
    const char* help;
    int nodeCount;
    NodePlan nodes[maxNodes];
};

// The plan of a product with a spectrum view; nothing for any other id.
const EqViewPlan* eqViewPlan(std::int32_t catalogId);

// The plan's nodes with their parameters found in the product's descriptor.
std::vector<ViewNode> buildViewNodes(const EqViewPlan& plan, const duzazederu::ProductDescriptor& descriptor);
} // namespace halvospectrum
