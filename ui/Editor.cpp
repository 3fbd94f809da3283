#include "Editor.h"

#include "Faceplate.h"
#include "FaceplateLayout.h"
#include "FaceplateSections.h"
#include "Ink.h"

#include <cmath>

namespace halvohardware
{
namespace
{
const juce::Colour ivory { 0xfffffff0 };
const juce::Colour woodRail { 0xff59351f };
const juce::Colour metalRail { 0xff252c2c };
constexpr int railWidth = 30;
constexpr int timerHz = 30;
constexpr float keyboardWhiteKeys = 36.0f;

float levelInDecibels(float level)
{
    if (!(level > 0.0f))
        return -90.0f;
    const float db = 20.0f * std::log10(level);
    return db > -90.0f ? db : -90.0f;
}

void paintWoodGrain(juce::Graphics& g, float x, int height)
{
    juce::ColourGradient grain(juce::Colour(0xff795132), x, 0.0f, juce::Colour(0xff24170f), x + railWidth, 0.0f, false);
    grain.addColour(0.35, juce::Colour(0xff67432b));
    g.setGradientFill(grain);
    g.fillRect(x, 0.0f, static_cast<float>(railWidth), static_cast<float>(height));

    for (int i = 0; i < 35; ++i)
    {
        juce::Path line;
        const auto fi = static_cast<float>(i);
        for (int y = 0; y <= height; y += 4)
        {
            const auto fy = static_cast<float>(y);
            const float gx =
                x + 0.85f * fi + 0.7f * std::sin(0.018f * fy + 0.6f * fi) + 0.2f * std::sin(0.06f * fy + fi);
            if (y == 0)
                line.startNewSubPath(gx, fy);
            else
                line.lineTo(gx, fy);
        }
        g.setColour(i % 3 == 0 ? juce::Colours::white.withAlpha(0.07f) : juce::Colours::black.withAlpha(0.15f));
        g.strokePath(line, juce::PathStrokeType(0.65f));
    }
    g.setColour(juce::Colours::white.withAlpha(0.15f));
    g.drawVerticalLine(static_cast<int>(x) + 2, 0.0f, static_cast<float>(height));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawVerticalLine(static_cast<int>(x) + 29, 0.0f, static_cast<float>(height));
}

// The side rails, wood for the instruments and the products whose plan asks for it, dark metal for the rest.
void paintRails(juce::Graphics& g, std::int32_t catalogId, int height)
{
    const auto* plan = faceplatePlan(catalogId);
    const bool wood = duzazederu::traitsOf(catalogId).midiInput || (plan != nullptr && plan->controls.woodRails);
    for (const float x : { 0.0f, 1070.0f })
    {
        g.setColour(wood ? woodRail : metalRail);
        g.fillRect(x, 0.0f, static_cast<float>(railWidth), static_cast<float>(height));
        if (wood)
            paintWoodGrain(g, x, height);
    }
}

void paintScrew(juce::Graphics& g, float cx, float cy)
{
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(cx - 8.0f, cy - 7.0f, 16.0f, 16.0f);
    juce::ColourGradient head(juce::Colour(0xffd4d4cc), cx - 5.0f, cy - 6.0f, juce::Colour(0xff373b3a), cx + 5.0f,
                              cy + 6.0f, false);
    head.addColour(0.45, juce::Colour(0xff92958d));
    head.addColour(0.6, juce::Colour(0xff555956));
    g.setGradientFill(head);
    g.fillEllipse(cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    g.drawEllipse(cx - 5.5f, cy - 5.5f, 11.0f, 11.0f, 0.6f);
    g.setColour(juce::Colour(0xff171c1c));
    g.drawLine(cx - 3.0f, cy + 2.0f, cx + 3.0f, cy - 2.0f, 2.0f);
    g.setColour(juce::Colour(0xffb9b9ad));
    g.drawLine(cx - 2.5f, cy + 3.0f, cx + 3.5f, cy - 1.0f, 0.6f);
}
} // namespace

Editor::Editor(halvo::Processor& p) : juce::AudioProcessorEditor(p), processor(p)
{
    look.setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xffeee7d3));
    look.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colour(0xff242825));
    look.setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0xff71716a));
    look.setColour(juce::TextButton::textColourOffId, juce::Colour(0xffeee7d3));
    look.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff282c29));
    look.setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff73736c));
    setLookAndFeel(&look);

    const auto id = processor.catalogId;
    const auto& descriptor = processor.descriptor;
    designHeight = buildFaceplateLayout(id, descriptor).contentBottom + (processor.traits.midiInput ? 125 : 45);
    backgroundImage = renderFaceplateTexture(designWidth, designHeight, juce::Colour(descriptor.accentColour),
                                             static_cast<std::int64_t>(id) * 1249);
    // The opaque rails go over the texture once, here: stroking their seventy grain lines on every
    // repaint would cost more than the rest of the faceplate together.
    {
        juce::Graphics g(backgroundImage);
        paintRails(g, id, designHeight);
    }

    for (int i = 0; i < descriptor.parameterCount; ++i)
        addParameterControl(i);

    for (auto* button : { &saveButton, &loadButton, &defaultButton })
        addAndMakeVisible(*button);
    saveButton.onClick = [this] {
        chooseFile(halvo::savePresetChooser,
                   juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::warnAboutOverwriting,
                   [this](const juce::File& file) { return halvo::savePreset(processor, file); });
    };
    loadButton.onClick = [this] {
        chooseFile(halvo::loadPresetChooser,
                   juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   [this](const juce::File& file) { return halvo::loadPreset(processor, file); });
    };
    defaultButton.onClick = [this] { resetToDefaults(); };

    bypassButton.setColour(juce::ToggleButton::textColourId, inkColour(juce::Colour(descriptor.accentColour)));
    addAndMakeVisible(bypassButton);
    if (auto* bypass = processor.parameters.getParameter("bypass"))
        bypassAttachment = std::make_unique<juce::ButtonParameterAttachment>(*bypass, bypassButton);

    if (processor.traits.cabinetResponse)
    {
        addAndMakeVisible(loadIrButton);
        loadIrButton.onClick = [this] {
            chooseFile(halvo::loadImpulseResponseChooser,
                       juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                       [this](const juce::File& file) { return halvo::loadImpulseResponse(processor, file); });
        };
    }

    if (processor.traits.midiInput)
    {
        keyboard = std::make_unique<juce::MidiKeyboardComponent>(processor.keyboardState,
                                                                 juce::MidiKeyboardComponent::horizontalKeyboard);
        keyboard->setAvailableRange(24, 96);
        keyboard->setLowestVisibleKey(36);
        addAndMakeVisible(*keyboard);
    }

    if (processor.traits.equaliserView)
    {
        spectrumView = std::make_unique<halvospectrum::View>(id, processor.parameters, *processor.analyserFifo(),
                                                             processor.bandReductionLevels);
        spectrumView->setName("Interactive spectrum EQ");
        addAndMakeVisible(*spectrumView);
    }

    setResizable(true, true);
    setResizeLimits(990, static_cast<int>(0.9 * designHeight), 1650, static_cast<int>(1.5 * designHeight));
    getConstrainer()->setFixedAspectRatio(static_cast<double>(designWidth) / designHeight);
    setSize(designWidth, designHeight);
    startTimerHz(timerHz);
}

Editor::~Editor()
{
    stopTimer();
    setLookAndFeel(nullptr);
    backgroundImage = {};
    // The view goes first: it closes the change gestures a drag left open.
    spectrumView.reset();
}

void Editor::addParameterControl(int index)
{
    const auto& parameter = processor.descriptor.parameters[index];
    const juce::String name(parameter.name);

    auto slider = std::make_unique<juce::Slider>(isFader(faceplatePlan(processor.catalogId), index)
                                                     ? juce::Slider::LinearVertical
                                                     : juce::Slider::RotaryHorizontalVerticalDrag,
                                                 juce::Slider::TextBoxBelow);
    slider->setTextBoxStyle(juce::Slider::TextBoxBelow, false, 115, 25);
    slider->setColour(juce::Slider::textBoxBackgroundColourId, juce::Colour(0xff232b2b));
    slider->setColour(juce::Slider::textBoxTextColourId, ivory);
    slider->setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0xff78827a));
    slider->setTextValueSuffix(" " + juce::String(parameter.unit));
    slider->setName(name);
    slider->setTooltip(name + ": Shift-drag for fine control; double-click resets; type in the value box.");
    slider->setDoubleClickReturnValue(true, parameter.defaultValue);
    slider->setWantsKeyboardFocus(true);
    addAndMakeVisible(*slider);

    if (auto* hostParameter = processor.parameters.getParameter(parameter.id))
        sliderAttachments.push_back(std::make_unique<juce::SliderParameterAttachment>(*hostParameter, *slider));

    auto label = std::make_unique<juce::Label>(juce::String(), name);
    label->setJustificationType(juce::Justification::centred);
    label->setFont(juce::Font(13.0f, juce::Font::bold));
    label->setColour(juce::Label::textColourId, inkColour(juce::Colour(processor.descriptor.accentColour)));
    addAndMakeVisible(*label);

    sliders.push_back(std::move(slider));
    labels.push_back(std::move(label));
}

void Editor::resetToDefaults()
{
    const auto& descriptor = processor.descriptor;
    for (int i = 0; i < descriptor.parameterCount; ++i)
    {
        auto* parameter = processor.parameters.getParameter(descriptor.parameters[i].id);
        if (parameter == nullptr)
            continue;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(parameter->getDefaultValue());
        parameter->endChangeGesture();
    }
}

void Editor::chooseFile(const halvo::FileChooserPrompt& prompt, int mode,
                        std::function<halvo::FileOutcome(const juce::File&)> action)
{
    fileChooser = std::make_unique<juce::FileChooser>(
        prompt.title, juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), prompt.patterns, true);
    // The chooser may outlive the window: its answer is dropped when the editor has gone.
    juce::Component::SafePointer<Editor> editor(this);
    fileChooser->launchAsync(mode, [editor, action = std::move(action)](const juce::FileChooser& chooser) {
        const auto file = chooser.getResult();
        if (editor == nullptr || file == juce::File())
            return;
        const auto outcome = action(file);
        if (outcome == halvo::FileOutcome::done || outcome == halvo::FileOutcome::nothing)
            return;
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, halvo::outcomeTitle(outcome),
                                               halvo::outcomeMessage(outcome));
    });
}

juce::Rectangle<int> Editor::scaled(juce::Rectangle<int> design) const
{
    const double sx = getWidth() / static_cast<double>(designWidth);
    const double sy = getHeight() / static_cast<double>(designHeight);
    return { static_cast<int>(design.getX() * sx), static_cast<int>(design.getY() * sy),
             static_cast<int>(design.getWidth() * sx), static_cast<int>(design.getHeight() * sy) };
}

void Editor::resized()
{
    saveButton.setBounds(scaled({ 770, 35, 75, 28 }));
    loadButton.setBounds(scaled({ 855, 35, 75, 28 }));
    defaultButton.setBounds(scaled({ 940, 35, 95, 28 }));
    bypassButton.setBounds(scaled({ 905, 79, 130, 28 }));
    loadIrButton.setBounds(scaled({ 740, 79, 145, 28 }));
    const auto layout = buildFaceplateLayout(processor.catalogId, processor.descriptor);
    for (std::size_t i = 0; i < sliders.size(); ++i)
    {
        sliders[i]->setBounds(scaled(layout.knobBounds[i]));
        labels[i]->setBounds(scaled(layout.labelBounds[i]));
    }
    if (spectrumView != nullptr)
        spectrumView->setBounds(scaled({ 55, 120, 990, 240 }));
    if (keyboard != nullptr)
    {
        // Keys wide enough that the 36 white keys from C2 to C7 fill the strip: the view opens
        // at C2 and the octave below is a scroll away.
        const auto bounds = scaled({ 50, designHeight - 105, 1000, 75 });
        keyboard->setKeyWidth(static_cast<float>(bounds.getWidth()) / keyboardWhiteKeys);
        keyboard->setBounds(bounds);
    }
}

void Editor::paint(juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved(g);
    // The spectrum view repaints 30 times a second and covers all of its area but its rounded ends: nothing
    // of the faceplate shows there.
    if (spectrumView != nullptr)
        g.excludeClipRegion(spectrumView->getBounds().reduced(0, halvospectrum::View::cornerRadius));
    g.addTransform(juce::AffineTransform::scale(getWidth() / static_cast<float>(designWidth),
                                                getHeight() / static_cast<float>(designHeight)));
    g.drawImageAt(backgroundImage, 0, 0);

    const auto id = processor.catalogId;
    const auto& descriptor = processor.descriptor;
    const auto height = static_cast<float>(designHeight);
    g.setColour(ivory.withAlpha(0.12f));
    g.drawRect(35.0f, 10.0f, 1030.0f, height - 20.0f, 2.0f);
    for (const auto& [cx, cy] :
         { std::pair { 15.0f, 20.0f }, { 15.0f, height - 20.0f }, { 1085.0f, 20.0f }, { 1085.0f, height - 20.0f } })
        paintScrew(g, cx, cy);

    const auto ink = inkColour(juce::Colour(descriptor.accentColour));
    g.setColour(ink);
    g.setFont(juce::Font(32.0f, juce::Font::bold));
    g.drawText("Halvo / " + juce::String(descriptor.name).toUpperCase(), 55, 30, 700, 48,
               juce::Justification::centredLeft, true);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText(descriptor.tagline, 57, 83, 690, 24, juce::Justification::centredLeft, true);

    std::array<float, waveformPoints> waveform {};
    const auto oldest = processor.waveformWriteIndex.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < waveform.size(); ++i)
        waveform[i] = processor.waveform[(oldest + i) % waveform.size()].load(std::memory_order_relaxed);
    paintFaceplate(g, id, descriptor, designHeight, levelInDecibels(processor.inputLevel.load()),
                   levelInDecibels(processor.outputLevel.load()), displayedReduction, waveform);

    if (processor.traits.cabinetResponse)
    {
        g.setColour(ink);
        g.setFont(12.0f);
        g.drawText(processor.impulseResponseName, 55, designHeight - 47, 990, 18, juce::Justification::centredLeft,
                   true);
    }

    g.setColour(ink.withAlpha(0.7f));
    g.setFont(11.0f);
    const auto number = juce::String(id).paddedLeft('0', 2);
    g.drawText("KOVANI COLLECTION / " + number
                   + juce::String(juce::CharPointer_UTF8("     \xe2\x80\xa2     SOLVEN EDITION 0.4")),
               50, designHeight - 25, 1000, 18, juce::Justification::centred, true);
}

void Editor::timerCallback()
{
    displayedReduction += (processor.reductionLevel.load() - displayedReduction) * 0.2f;
    // Only the meters, the waveform and the response name change between ticks; the controls repaint
    // themselves when their values move.
    repaint(scaled(processor.traits.equaliserView ? juce::Rectangle<int>(55, 370, 990, 22)
                                                  : juce::Rectangle<int>(50, 120, 1000, 132)));
    if (processor.traits.cabinetResponse)
        repaint(scaled({ 55, designHeight - 47, 990, 18 }));
}
} // namespace halvohardware
