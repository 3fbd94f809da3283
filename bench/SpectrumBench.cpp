// The equalisers' spectrum view: one tick of its 30 Hz timer on the message thread (analysing a block, the
// curves from the engine's response, the repaint of the view's area of the window, the faceplate under its
// rounded corners included) at the editor's design width of 1100 pixels, and what feeding its analyser ring
// costs the audio thread per stereo frame.
#include "BlockSetup.h"

#include "plugin/AnalyserFifo.h"
#include "plugin/ProcessorFactory.h"
#include "ui/Editor.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace halvo::bench;

constexpr std::int32_t benchedIds[] = { 12, 16, 17 };
constexpr std::uint32_t spanFrames = 64; // the Processor pushes a span at a time

halvospectrum::View* spectrumViewOf(juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* view = dynamic_cast<halvospectrum::View*>(child))
            return view;
    return nullptr;
}

// Every tick finds a whole block of noise waiting, so every tick runs the transform and the spectrum fills most of
// the plot with a ragged edge: the dearest tick there is.
void spectrumTick(benchmark::State& state, std::int32_t catalogId)
{
    const auto processor = halvo::makeProcessor(catalogId);
    processor->prepareToPlay(sampleRate, blockFrames);
    halvohardware::Editor editor(*processor);
    auto* view = spectrumViewOf(editor);
    view->stopTimer();
    auto* fifo = processor->analyserFifo();
    const auto left = makeNoise(1);
    const auto right = makeNoise(2);
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        for (int frames = 0; frames < halvospectrum::SpectrumAnalyser::blockFrames; frames += blockFrames)
            fifo->push(left.data(), right.data(), blockFrames);
        view->timerCallback();
        juce::Graphics g(image);
        g.reduceClipRegion(view->getBounds());
        editor.paintEntireComponent(g, false);
        benchmark::ClobberMemory();
    }
    state.counters["width"] = view->getWidth();
}

// Spans of 64 frames as the Processor pushes them; the reader empties the ring, untimed, whenever it is full.
void feedAnalyser(benchmark::State& state)
{
    const auto fifo = std::make_unique<halvo::AnalyserFifo>();
    const auto left = makeNoise(1);
    const auto right = makeNoise(2);
    std::vector<halvo::AnalyserFifo::Frame> drained(halvo::AnalyserFifo::capacity);
    for (auto _ : state)
    {
        if (fifo->size() > halvo::AnalyserFifo::capacity - blockFrames)
        {
            state.PauseTiming();
            fifo->pop(drained.data(), halvo::AnalyserFifo::capacity);
            state.ResumeTiming();
        }
        for (std::uint32_t start = 0; start < blockFrames; start += spanFrames)
            fifo->push(left.data() + start, right.data() + start, spanFrames);
        benchmark::ClobberMemory();
    }
    reportTimePerFrame(state);
}

const bool registered = [] {
    for (const auto id : benchedIds)
        benchmark::RegisterBenchmark(
            ("Spectrum/tick/" + std::to_string(id) + "/" + duzazederu::buildProductDescriptor(id).name).c_str(),
            spectrumTick, id)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Spectrum/feedAnalyser", feedAnalyser);
    return true;
}();
} // namespace
