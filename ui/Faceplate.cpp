#include "Faceplate.h"

#include "FaceplateLayout.h"
#include "FaceplateSections.h"
#include "FaceplateText.h"
#include "Illustration.h"
#include "Ink.h"

#include <algorithm>
#include <cmath>

namespace halvohardware
{
namespace
{
// A reduction the meter can show: not finite or not above zero reads 0.
float shownReduction(float reductionDb)
{
    return std::isfinite(reductionDb) && reductionDb > 0.0f ? reductionDb : 0.0f;
}

juce::String oneDecimal(float value)
{
    return juce::String(value, 1);
}

void paintSections(juce::Graphics& g, const FaceplateLayout& layout, int markedSections, juce::Colour text,
                   juce::Colour panel)
{
    for (int s = 0; s < layout.sectionCount; ++s)
    {
        const auto& section = layout.sections[static_cast<std::size_t>(s)];
        const auto r = section.bounds.toFloat();
        g.setColour(juce::Colours::black.withAlpha(0.2f));
        g.fillRoundedRectangle(r.translated(0.0f, 3.0f), 6.0f);
        g.setColour(panel);
        g.fillRoundedRectangle(r, 6.0f);
        g.setColour(text.withAlpha(0.32f));
        g.drawRoundedRectangle(r.getX() + 0.5f, r.getY() + 0.5f, std::max(0.0f, r.getWidth() - 1.0f),
                               std::max(0.0f, r.getHeight() - 1.0f), 6.0f, 1.0f);
        g.setColour(text.withAlpha(0.12f));
        g.fillRect(r.getX() + 1.0f, r.getY() + 1.0f, r.getWidth() - 2.0f, 27.0f);
        g.setColour(text);
        drawCentredText(g, section.title,
                        { section.bounds.getX() + 7, section.bounds.getY() + 3, section.bounds.getWidth() - 14, 23 },
                        11.0f);
        // A product with four taps or four operators marks those four panels.
        if (s < markedSections)
        {
            g.setColour(text.withAlpha(0.22f));
            g.fillRect(r.getX() + 3.0f, r.getY() + 32.0f, 3.0f, r.getHeight() - 40.0f);
        }
    }
}

void paintLevelReadout(juce::Graphics& g, duzazederu::MeterKind meter, juce::Colour text, float inputDb, float outputDb,
                       float reductionDb)
{
    const auto level = [](float db) { return oneDecimal(std::isfinite(db) ? db : -90.0f); };
    g.setColour(text);
    drawCentredText(g, "INPUT " + level(inputDb) + " dBFS    /    OUTPUT " + level(outputDb) + " dBFS",
                    { 55, 370, 650, 22 }, 11.0f);
    if (meter == duzazederu::MeterKind::levelAndReductionReadout)
        drawCentredText(g, "AGGREGATE REDUCTION " + oneDecimal(shownReduction(reductionDb)) + " dB",
                        { 705, 370, 340, 22 }, 11.0f);
}

void paintReductionMeter(juce::Graphics& g, float reductionDb)
{
    const float r = shownReduction(reductionDb);
    g.setColour(juce::Colour(0xffe3d2a8));
    g.fillRoundedRectangle(535.0f, 132.0f, 260.0f, 106.0f, 5.0f);
    g.setColour(juce::Colour(0xff29322f));
    drawCentredText(g, "AGGREGATE REDUCTION", { 545, 138, 240, 20 }, 11.0f);
    drawCentredText(g, oneDecimal(r) + " dB", { 545, 160, 240, 34 }, 24.0f);
    g.setColour(juce::Colour(0xffada388));
    g.fillRect(550, 209, 230, 8);
    const float fraction = r / 36.0f;
    const int bar = fraction < 0.0f ? 0 : fraction > 1.0f ? 230 : static_cast<int>(fraction * 230.0f);
    g.setColour(juce::Colour(0xff835335));
    g.fillRect(550, 209, bar, 8);
    drawCentredText(g, "0                 18                 36 dB", { 545, 220, 240, 14 }, 9.0f);
}

void paintWaveform(juce::Graphics& g, const std::array<float, waveformPoints>& waveform)
{
    g.setColour(juce::Colour(0xff0e1c20));
    g.fillRoundedRectangle(535.0f, 132.0f, 260.0f, 106.0f, 5.0f);
    g.setColour(juce::Colour(0xff34464a));
    g.drawHorizontalLine(185, 543.0f, 787.0f);

    juce::Path trace;
    for (int i = 0; i < waveformPoints; ++i)
    {
        const float v = waveform[static_cast<std::size_t>(i)];
        const float shown = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        const juce::Point<float> point { 543.0f + static_cast<float>(i) * 244.0f / 255.0f, 185.0f - shown * 33.92f };
        if (i == 0)
            trace.startNewSubPath(point);
        else
            trace.lineTo(point);
    }
    g.setColour(juce::Colour(0xffa9d9cd));
    g.strokePath(trace, juce::PathStrokeType(1.3f));
    drawCentredText(g, "OUTPUT WAVEFORM", { 543, 218, 244, 16 }, 10.0f);
}

void paintLevelMeter(juce::Graphics& g, const juce::String& name, float levelDb, int top)
{
    const bool known = std::isfinite(levelDb);
    const float level = known ? levelDb : -90.0f;
    g.setColour(juce::Colour(0xffdce9df));
    drawCentredText(g, name + "  " + (known ? oneDecimal(level) + " dBFS" : juce::String("--")), { 820, top, 210, 20 },
                    12.0f);
    g.setColour(juce::Colour(0xff35433e));
    g.fillRect(820, top + 24, 210, 8);
    if (level >= 0.0f)
    {
        g.setColour(juce::Colour(0xfff18863));
        g.fillRect(820, top + 24, 210, 8);
        return;
    }
    const float fraction = (level + 60.0f) / 60.0f;
    g.setColour(juce::Colour(0xff9bcdb0));
    g.fillRect(820, top + 24, fraction < 0.0f ? 0 : static_cast<int>(fraction * 210.0f), 8);
}
} // namespace

void paintFaceplate(juce::Graphics& g, std::int32_t catalogId, const duzazederu::ProductDescriptor& descriptor,
                    int faceplateHeight, float inputDb, float outputDb, float reductionDb,
                    const std::array<float, waveformPoints>& waveform)
{
    const juce::Graphics::ScopedSaveState saved(g);
    const auto& traits = duzazederu::traitsOf(catalogId);
    const int reserve = traits.midiInput ? 105 : 25; // the on-screen keyboard sits below
    g.reduceClipRegion(50, 120, 1000, std::max(0, faceplateHeight - 120 - reserve));

    const auto layout = buildFaceplateLayout(catalogId, descriptor);
    const juce::Colour accent(descriptor.accentColour);
    const bool light = isLightFaceplate(accent);
    const auto text = inkColour(accent);
    const auto panel = light ? accent.interpolatedWith(juce::Colours::white, 0.22f)
                             : accent.interpolatedWith(juce::Colour(0xff111c20), 0.35f);
    const auto* plan = faceplatePlan(catalogId);
    paintSections(g, layout, plan != nullptr ? plan->controls.markedSections : 0, text, panel);

    // The spectrum view takes the display strip's place.
    if (traits.equaliserView)
    {
        paintLevelReadout(g, traits.meter, text, inputDb, outputDb, reductionDb);
        return;
    }

    g.setColour(juce::Colour(0xff182326));
    g.fillRoundedRectangle(50.0f, 120.0f, 1000.0f, 132.0f, 7.0f);
    paintIllustration(g, catalogId);

    if (traits.meter == duzazederu::MeterKind::gainReduction)
        paintReductionMeter(g, reductionDb);
    else
        paintWaveform(g, waveform);
    paintLevelMeter(g, "IN", inputDb, 139);
    paintLevelMeter(g, "OUT", outputDb, 192);
}
} // namespace halvohardware
