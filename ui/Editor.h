#pragma once

#include "Look.h"
#include "SpectrumView.h"

#include "plugin/FileActions.h"
#include "plugin/Processor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>
#include <vector>

namespace halvohardware
{
// The plug-in window: the product drawn as a hardware faceplate 1100 units wide, one control and name
// label per parameter, preset buttons, the bypass switch and, per product, the impulse-response button,
// the on-screen keyboard or the spectrum view. Everything is drawn in design units and scaled to the window.
class Editor final : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    static constexpr int designWidth = 1100;

    explicit Editor(halvo::Processor& processor);
    ~Editor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // At 30 Hz: eases the reduction meter toward the published reduction and repaints.
    void timerCallback() override;

private:
    void addParameterControl(int index);
    void resetToDefaults();
    void chooseFile(const halvo::FileChooserPrompt& prompt, int mode,
                    std::function<halvo::FileOutcome(const juce::File&)> action);
    juce::Rectangle<int> scaled(juce::Rectangle<int> design) const;

    halvo::Processor& processor;
    Look look;
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    std::vector<std::unique_ptr<juce::Label>> labels;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    juce::ToggleButton bypassButton { "BYPASS" };
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment;
    juce::TextButton saveButton { "SAVE" };
    juce::TextButton loadButton { "LOAD" };
    juce::TextButton defaultButton { "DEFAULT" };
    juce::TextButton loadIrButton { "LOAD IR" };
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::TooltipWindow tooltipWindow { this, 600 };
    std::unique_ptr<juce::MidiKeyboardComponent> keyboard;
    std::unique_ptr<halvospectrum::View> spectrumView;
    juce::Image backgroundImage;
    int designHeight = 0;
    float displayedReduction = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Editor)
};
} // namespace halvohardware
