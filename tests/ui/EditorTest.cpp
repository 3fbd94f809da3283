#include "ui/Editor.h"

#include "plugin/ProcessorFactory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvohardware
{
namespace
{
template <typename ComponentType>
std::vector<ComponentType*> childrenOfType(juce::Component& parent)
{
    std::vector<ComponentType*> found;
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ComponentType*>(child))
            found.push_back(typed);
    return found;
}

juce::Button* visibleButton(juce::Component& editor, const juce::String& text)
{
    for (auto* button : childrenOfType<juce::Button>(editor))
        if (button->getButtonText() == text && button->isVisible())
            return button;
    return nullptr;
}

struct OpenEditor
{
    explicit OpenEditor(std::int32_t id)
        : processor(halvo::makeProcessor(id)),
          editor(std::make_unique<Editor>(*processor))
    {
    }
    ~OpenEditor() { editor.reset(); }

    std::vector<juce::Slider*> sliders() { return childrenOfType<juce::Slider>(*editor); }
    juce::Image snapshot() { return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f); }

    std::unique_ptr<halvo::Processor> processor;
    std::unique_ptr<Editor> editor;
};

TEST(Editor, WindowFollowsTheFaceplateAndResizesWithinLimits)
{
    struct Case
    {
        std::int32_t id;
        int height;
    };
    const Case cases[] = {
        { 38, 797 }, { 60, 981 }, { 12, 779 }, { 53, 591 }
    }; // sections' bottom + 45, or + 125 with a keyboard
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        OpenEditor open(c.id);
        auto& editor = *open.editor;
        EXPECT_EQ(editor.getWidth(), 1100);
        EXPECT_EQ(editor.getHeight(), c.height);
        EXPECT_TRUE(editor.isResizable());
        auto* constrainer = editor.getConstrainer();
        ASSERT_NE(constrainer, nullptr);
        EXPECT_EQ(constrainer->getMinimumWidth(), 990);
        EXPECT_EQ(constrainer->getMaximumWidth(), 1650);
        EXPECT_EQ(constrainer->getMinimumHeight(), static_cast<int>(0.9 * c.height));
        EXPECT_EQ(constrainer->getMaximumHeight(), static_cast<int>(1.5 * c.height));
        EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 1100.0 / c.height);

        // A host asking for too much or too little gets the nearest size of the right shape.
        for (const int asked : { 3000, 500 })
        {
            juce::Rectangle<int> bounds(0, 0, asked, asked);
            constrainer->checkBounds(bounds, editor.getBounds(), {}, false, false, true, true);
            EXPECT_GE(bounds.getWidth(), 990);
            EXPECT_LE(bounds.getWidth(), 1650);
            EXPECT_NEAR(bounds.getWidth() / static_cast<double>(bounds.getHeight()), 1100.0 / c.height, 0.01);
        }
    }
}

TEST(Editor, ControlsScaleWithTheWindow)
{
    OpenEditor open(38);
    const auto sliders = open.sliders();
    ASSERT_EQ(sliders.size(), 7u);
    EXPECT_EQ(sliders[0]->getBounds(), juce::Rectangle<int>(61, 338, 198, 108));
    open.editor->setSize(1650, 1195);
    EXPECT_EQ(sliders[0]->getBounds(), juce::Rectangle<int>(91, 506, 297, 161));
    EXPECT_EQ(visibleButton(*open.editor, "SAVE")->getBounds(), juce::Rectangle<int>(1155, 52, 112, 41));
}

TEST(Editor, EachProductGetsItsOwnControls)
{
    {
        OpenEditor veskaro(38);
        for (auto* slider : veskaro.sliders())
            EXPECT_EQ(slider->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ(veskaro.sliders()[0]->getName(), "Time L");
        EXPECT_EQ(veskaro.sliders()[0]->getTextValueSuffix(), " ms");
        EXPECT_EQ(visibleButton(*veskaro.editor, "LOAD IR"), nullptr);
        EXPECT_TRUE(childrenOfType<juce::MidiKeyboardComponent>(*veskaro.editor).empty());
        for (const char* text : { "SAVE", "LOAD", "DEFAULT", "BYPASS" })
            EXPECT_NE(visibleButton(*veskaro.editor, text), nullptr) << text;
    }
    {
        OpenEditor organ(60);
        const auto sliders = organ.sliders();
        for (std::size_t i = 0; i < sliders.size(); ++i)
            EXPECT_EQ(sliders[i]->getSliderStyle() == juce::Slider::LinearVertical, i >= 5 && i <= 13) << i;
        const auto keyboards = childrenOfType<juce::MidiKeyboardComponent>(*organ.editor);
        ASSERT_EQ(keyboards.size(), 1u);
        EXPECT_EQ(keyboards[0]->getRangeStart(), 24);
        EXPECT_EQ(keyboards[0]->getRangeEnd(), 96);
        EXPECT_EQ(keyboards[0]->getLowestVisibleKey(), 36);
    }
    {
        OpenEditor cabinet(53);
        EXPECT_NE(visibleButton(*cabinet.editor, "LOAD IR"), nullptr);
    }
}

TEST(Editor, TextColourFollowsTheFaceplateBrightness)
{
    struct Case
    {
        std::int32_t id;
        juce::Colour ink;
    };
    const Case cases[] = { { 8, juce::Colour(0xff1c2524) },
                           { 9, juce::Colour(0xfffffff0) } }; // light Pestrel, dark Yrvane
    for (const auto& c : cases)
    {
        OpenEditor open(c.id);
        for (auto* label : childrenOfType<juce::Label>(*open.editor))
            EXPECT_EQ(label->findColour(juce::Label::textColourId), c.ink) << c.id;
        EXPECT_EQ(visibleButton(*open.editor, "BYPASS")->findColour(juce::ToggleButton::textColourId), c.ink) << c.id;
    }
}

// Counts the change gestures and values the host hears about.
struct HostEars : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        events.push_back("set " + juce::String(index));
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.push_back("begin " + juce::String(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.push_back("end " + juce::String(index));
    }
    std::vector<juce::String> events;
};

TEST(Editor, DefaultResetsEveryParameterInItsOwnGestureAndLeavesBypass)
{
    OpenEditor open(38);
    auto& parameters = open.processor->parameters;
    for (const char* id : { "timeL", "timeR", "feedback", "mix", "bypass" })
        parameters.getParameter(id)->setValueNotifyingHost(1.0f);
    HostEars ears;
    open.processor->addListener(&ears);
    visibleButton(*open.editor, "DEFAULT")->onClick();
    open.processor->removeListener(&ears);

    EXPECT_NEAR(parameters.getRawParameterValue("timeL")->load(), 300.0f, 1e-3f);
    EXPECT_NEAR(parameters.getRawParameterValue("timeR")->load(), 450.0f, 1e-3f);
    const auto& descriptor = open.processor->descriptor;
    for (int i = 0; i < descriptor.parameterCount; ++i)
        EXPECT_NEAR(parameters.getRawParameterValue(descriptor.parameters[i].id)->load(),
                    descriptor.parameters[i].defaultValue, 1e-3f);
    EXPECT_EQ(parameters.getRawParameterValue("bypass")->load(), 1.0f);

    std::vector<juce::String> expected;
    for (int i = 0; i < descriptor.parameterCount; ++i)
    {
        const auto index = juce::String(parameters.getParameter(descriptor.parameters[i].id)->getParameterIndex());
        expected.insert(expected.end(), { "begin " + index, "set " + index, "end " + index });
    }
    EXPECT_EQ(ears.events, expected);
}

TEST(Editor, MetersFollowThePublishedLevels)
{
    OpenEditor open(2);
    const juce::Colour reductionBar { 0xff835335 };
    const juce::Colour levelBar { 0xff9bcdb0 };
    open.processor->reductionLevel = 18.0f;
    open.processor->inputLevel = 0.5f; // -6.02 dB: 188 of 210 units
    open.editor->timerCallback();      // one tick moves the shown reduction a fifth of the way: 3.6 dB, 23 units
    auto image = open.snapshot();
    EXPECT_EQ(image.getPixelAt(550 + 21, 213), reductionBar);
    EXPECT_NE(image.getPixelAt(550 + 25, 213), reductionBar);
    EXPECT_EQ(image.getPixelAt(820 + 186, 167), levelBar);
    EXPECT_NE(image.getPixelAt(820 + 190, 167), levelBar);

    for (int tick = 0; tick < 60; ++tick)
        open.editor->timerCallback();
    image = open.snapshot();
    EXPECT_EQ(image.getPixelAt(550 + 113, 213), reductionBar); // 18 dB: 115 units
    EXPECT_NE(image.getPixelAt(550 + 117, 213), reductionBar);
}

TEST(Editor, EveryProductOpensPaintsAndClosesCleanly)
{
    for (std::int32_t id = -1; id <= 63; ++id)
    {
        SCOPED_TRACE(id);
        auto processor = halvo::makeProcessor(id);
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
        ASSERT_NE(editor, nullptr);
        const auto normal = editor->createComponentSnapshot(editor->getLocalBounds());
        EXPECT_EQ(normal.getWidth(), 1100);
        editor->setSize(1650, editor->getHeight() * 3 / 2);
        const auto large = editor->createComponentSnapshot(editor->getLocalBounds());
        EXPECT_EQ(large.getWidth(), 1650);
        // The side rails frame the plate.
        EXPECT_NE(normal.getPixelAt(15, 150), normal.getPixelAt(45, 150));
        editor.reset();
    }
}
} // namespace
} // namespace halvohardware
