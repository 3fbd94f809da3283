// The editor's cost on the message thread at its design size: opening it (the faceplate texture and
// rails are rendered once then), repainting the whole window, and one timer tick's repaint.
#include "plugin/ProcessorFactory.h"
#include "ui/Editor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr std::int32_t benchedIds[] = { 2, 12, 38, 60 };

void openEditor(benchmark::State& state, std::int32_t catalogId)
{
    const auto processor = halvo::makeProcessor(catalogId);
    for (auto _ : state)
    {
        halvohardware::Editor editor(*processor);
        benchmark::DoNotOptimize(&editor);
    }
}

// The whole window, as when it opens or is resized, or the display strip with the meters, which is what
// the 30 Hz timer repaints (the equalisers' readout line is smaller still).
void paintEditor(benchmark::State& state, std::int32_t catalogId, bool wholeWindow)
{
    const auto processor = halvo::makeProcessor(catalogId);
    halvohardware::Editor editor(*processor);
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    const auto area = wholeWindow ? editor.getLocalBounds() : juce::Rectangle<int>(50, 120, 1000, 132);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.reduceClipRegion(area);
        editor.paintEntireComponent(g, false);
        benchmark::ClobberMemory();
    }
}

const bool registered = [] {
    for (const auto id : benchedIds)
    {
        const auto name = std::to_string(id) + "/" + duzazederu::buildProductDescriptor(id).name;
        benchmark::RegisterBenchmark(("Editor/open/" + name).c_str(), openEditor, id)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Editor/paint/" + name).c_str(), paintEditor, id, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Editor/tick/" + name).c_str(), paintEditor, id, false)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
} // namespace
