#include "EqViewPlan.h"

#include <cstring>

namespace halvospectrum
{
namespace
{
constexpr const char* dragHelp =
    "Drag nodes: gain / frequency  |  wheel: Q  |  double-click: reset   |   FFT: stereo output, dBFS";
constexpr const char* filterTitle = "SPECTRUM EQ  /  gold: filter response";

// Bands at fixed centres that one "frequency" control scales together, sharing one "q".
constexpr NodePlan scaledBand(const char* gain, float centre)
{
    return { gain, "frequency", "q", centre, centre, 1.0f, 0.0f };
}

constexpr NodePlan fixedBand(const char* gain, float centre)
{
    return { gain, nullptr, nullptr, centre, 1.0f, 1.0f, 0.0f };
}

// Every equaliser's graph, by catalog id: title, help line, and per node its gain, frequency and Q parameters,
// default frequency, frequency scale, gain sign and how far below its place it is drawn.
// clang-format off
constexpr EqViewPlan plans[] = {
    { 11, filterTitle, dragHelp, 4, {
        { "low_boost", "low_freq", nullptr, 80.0f, 1.0f, 1.0f, 0.0f },
        { "low_cut", "low_freq", nullptr, 80.0f, 1.8f, -1.0f, 0.0f },
        { "high_boost", "high_freq", "bandwidth", 8000.0f, 1.0f, 1.0f, 0.0f },
        { "high_cut", "high_freq", nullptr, 8000.0f, 1.3f, -1.0f, 0.0f } } }, // Dorbisk
    { 12, filterTitle, dragHelp, 4, {
        { nullptr, "hpf", nullptr, 20.0f, 1.0f, 1.0f, 0.0f },
        fixedBand("low", 110.0f),
        { "mid_gain", "mid_freq", "mid_q", 1000.0f, 1.0f, 1.0f, 0.0f },
        fixedBand("high", 9000.0f) } }, // Lumvex
    { 13, filterTitle, dragHelp, 1, {
        { "gain", "frequency", "slope", 10000.0f, 1.0f, 1.0f, 0.0f } } }, // Harnoda
    { 14, filterTitle, dragHelp, 2, {
        { nullptr, "low_cut", "resonance", 25.0f, 1.0f, 1.0f, 0.0f },
        { "boost", "fundamental", nullptr, 80.0f, 1.0f, 1.0f, 0.0f } } }, // Vintrel
    { 15, filterTitle,
      "Frequency and Q are linked across bands  |  vertical drag: individual gain  |  FFT: output", 6, {
        scaledBand("gain1", 60.0f), scaledBand("gain2", 180.0f), scaledBand("gain3", 540.0f),
        scaledBand("gain4", 1600.0f), scaledBand("gain5", 4800.0f), scaledBand("gain6", 12000.0f) } }, // Ozrine
    { 16, filterTitle, dragHelp, 12, {
        fixedBand("gain1", 31.0f), fixedBand("gain2", 63.0f), fixedBand("gain3", 125.0f), fixedBand("gain4", 250.0f),
        fixedBand("gain5", 500.0f), fixedBand("gain6", 1000.0f), fixedBand("gain7", 2000.0f),
        fixedBand("gain8", 3000.0f), fixedBand("gain9", 4000.0f), fixedBand("gain10", 6000.0f),
        fixedBand("gain11", 8000.0f), fixedBand("gain12", 16000.0f) } }, // Carvolt
    { 17, "DYNAMIC EQ  /  gold: range  |  teal: active response",
      "Frequency and Q are linked across bands  |  vertical drag: individual range  |  FFT: output", 4, {
        scaledBand("range1", 120.0f), scaledBand("range2", 600.0f), scaledBand("range3", 2800.0f),
        scaledBand("range4", 9000.0f) } }, // Nirvel
    { 18, "MID / SIDE EQ  /  gold: mid  |  teal: side", dragHelp, 4, {
        { "mid_low", "low_freq", nullptr, 180.0f, 1.0f, 1.0f, 0.0f },
        { "mid_high", "high_freq", nullptr, 6000.0f, 1.0f, 1.0f, 0.0f },
        { "side_low", "low_freq", nullptr, 180.0f, 1.0f, 1.0f, 7.0f },
        { "side_high", "high_freq", nullptr, 6000.0f, 1.0f, 1.0f, 7.0f } } }, // Pelmarq
};
// clang-format on

std::int32_t positionOf(const char* id, const duzazederu::ProductDescriptor& descriptor)
{
    if (id != nullptr)
        for (std::int32_t i = 0; i < descriptor.parameterCount; ++i)
            if (std::strcmp(descriptor.parameters[i].id, id) == 0)
                return i;
    return -1;
}
} // namespace

const EqViewPlan* eqViewPlan(std::int32_t catalogId)
{
    for (const auto& plan : plans)
        if (plan.catalogId == catalogId)
            return &plan;
    return nullptr;
}

std::vector<ViewNode> buildViewNodes(const EqViewPlan& plan, const duzazederu::ProductDescriptor& descriptor)
{
    std::vector<ViewNode> nodes;
    for (int k = 0; k < plan.nodeCount; ++k)
    {
        const NodePlan& n = plan.nodes[k];
        nodes.push_back({ positionOf(n.gain, descriptor), positionOf(n.frequency, descriptor),
                          positionOf(n.q, descriptor), n.defaultFrequency, n.frequencyScale, n.gainSign, n.lowered });
    }
    return nodes;
}
} // namespace halvospectrum
