#pragma once

#include "EqViewPlan.h"
#include "SpectrumAnalyser.h"
#include "SpectrumAxes.h"

#include "engines/dynamics/ChainResponse.h"
#include "plugin/AnalyserFifo.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace halvospectrum
{
// An equaliser's interactive graph: the live spectrum of the plug-in's output, the response of the product's
// chain as the engine computes it, and one node per band that drags its gain and frequency, wheels its Q and
// resets on a double-click. Every parameter it writes moves inside a host change gesture that it opens on the
// press and closes on the release (or at once, for the wheel and the double-click).
class View final : public juce::Component, public juce::Timer
{
public:
    // The radius of the view's corners in its own pixels; the band between them is painted opaque.
    static constexpr int cornerRadius = 8;

    View(std::int32_t catalogId, juce::AudioProcessorValueTreeState& parameters, halvo::AnalyserFifo& analyser,
         const std::array<std::atomic<float>, 4>& bandReductionLevels);
    ~View() override;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    // At 30 Hz: analyses what the ring holds and repaints.
    void timerCallback() override;

    const std::array<float, SpectrumAnalyser::binCount>& spectrumDb() const noexcept { return analyser.spectrumDb(); }
    const std::vector<ViewNode>& nodes() const noexcept { return viewNodes; }
    int selectedNode() const noexcept { return selected; }
    // Where node index sits in the view, in its own coordinates.
    juce::Point<float> nodeCentre(std::size_t index) const;

private:
    double sampleRate() const;
    SpectrumAxes axes() const;
    // The chain's curves for the current parameter values and band values.
    duzazederu::dynamics::ResponseCurves curves() const;
    float value(std::int32_t position) const;
    void write(std::int32_t position, float newValue);
    void openGesture(std::int32_t position);
    void closeGestures();
    int nodeAt(juce::Point<float> point) const;

    void paintBackground(juce::Graphics& g) const;
    void paintGrid(juce::Graphics& g, const SpectrumAxes& a) const;
    void paintSpectrum(juce::Graphics& g, const SpectrumAxes& a) const;
    void paintCurves(juce::Graphics& g, const SpectrumAxes& a) const;
    void paintNodes(juce::Graphics& g) const;
    void paintTexts(juce::Graphics& g) const;
    void layOutTexts(const SpectrumAxes& a) const;

    const std::int32_t catalogId;
    const duzazederu::ProductDescriptor descriptor;
    const EqViewPlan& plan;
    juce::AudioProcessorValueTreeState& parameters;
    halvo::AnalyserFifo& fifo;
    const std::array<std::atomic<float>, 4>& bandValues;
    std::vector<std::atomic<float>*> rawValues; // descriptor order
    std::atomic<float>* bypass = nullptr;
    SpectrumAnalyser analyser;
    std::vector<ViewNode> viewNodes;
    int selected = -1;
    std::vector<std::int32_t> gestureParameters;

    // The texts laid out for the view's size and the analyser's rate (which sets the frequency axis).
    struct Texts
    {
        juce::Rectangle<int> bounds;
        double rate = 0.0;
        juce::GlyphArrangement scale;
        juce::GlyphArrangement captions;
        std::vector<juce::GlyphArrangement> nodeNumbers;
    };
    mutable Texts texts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(View)
};
} // namespace halvospectrum
