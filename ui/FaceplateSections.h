#pragma once

#include <cstdint>

namespace halvohardware
{
// One titled panel of a faceplate: where it sits, its columns and the descriptor positions it holds.
struct SectionPlan
{
    const char* title;
    int x;
    int y;
    int width;
    int columns;
    int parameterCount;
    std::int8_t parameters[9];
};

struct FaceplatePlan
{
    int sectionCount;
    SectionPlan sections[6];
};

// The plan of a catalog product; nothing for ids outside the catalog.
const FaceplatePlan* faceplatePlan(std::int32_t catalogId);
} // namespace halvohardware
