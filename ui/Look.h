#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace halvohardware
{
// The hardware look of the editor's JUCE controls: machined knobs with a knurled rim and brushed cap,
// fader caps on a dark slot, recessed push buttons and a lever switch. Everything else is JUCE's.
class Look : public juce::LookAndFeel_V4
{
public:
    Look() = default;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float proportion, float startAngle,
                          float endAngle, juce::Slider& slider) override;
};

// The brushed, tinted metal plate behind a faceplate: the same seed always gives the same pixels.
juce::Image renderFaceplateTexture(int width, int height, juce::Colour accent, std::int64_t seed);
} // namespace halvohardware
