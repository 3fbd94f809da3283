#include "Look.h"

#include <algorithm>

namespace halvohardware
{
namespace
{
// A gradient over an empty area has coincident end points, which the renderer cannot scale; the shape
// would draw nothing anyway, so the fill is skipped.
bool useGradientOver(juce::Graphics& g, juce::Rectangle<float> area, const juce::ColourGradient& gradient)
{
    if (area.isEmpty())
        return false;
    g.setGradientFill(gradient);
    return true;
}

juce::ColourGradient diagonalGradient(juce::Rectangle<float> area, juce::Colour topLeft, juce::Colour bottomRight)
{
    return { topLeft, area.getTopLeft(), bottomRight, area.getBottomRight(), false };
}

// Angles in radians, 0 pointing up and growing clockwise.
juce::Line<float> radialLine(juce::Point<float> centre, float innerRadius, float outerRadius, float angle)
{
    return { centre.getPointOnCircumference(innerRadius, angle), centre.getPointOnCircumference(outerRadius, angle) };
}

juce::Rectangle<float> square(float left, float top, float side)
{
    return { left, top, side, side };
}
} // namespace

void Look::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                bool down)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const float x = bounds.getX();
    const float y = bounds.getY();
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();

    g.setColour(juce::Colour(0xff111512));
    g.fillRoundedRectangle(x + 2.0f, y + 2.0f, std::max(w - 4.0f, 0.0f), std::max(h - 4.0f, 0.0f), 3.0f);

    // The plate sits two units lower while pressed.
    const float plateY = down ? y + 5.0f : y + 3.0f;
    const juce::Rectangle<float> plate(x + 4.0f, plateY, std::max(w - 8.0f, 0.0f), std::max(h - 8.0f, 0.0f));
    const juce::ColourGradient plateGradient(highlighted ? juce::Colour(0xff54584f) : juce::Colour(0xff454940),
                                             plate.getTopLeft(), juce::Colour(0xff1c201c), plate.getBottomLeft(),
                                             false);
    if (useGradientOver(g, plate, plateGradient))
        g.fillRoundedRectangle(plate, 2.0f);

    g.setColour(juce::Colours::white.withAlpha(down ? 0.08f : 0.22f));
    g.drawLine(x + 6.0f, plateY + 1.0f, x + 2.0f + plate.getWidth(), plateY + 1.0f, 1.0f);
}

void Look::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const float height = (float) button.getHeight();
    const float b = height - 10.0f;

    g.setColour(juce::Colours::black.withAlpha(0.65f));
    g.fillRoundedRectangle(1.0f, 3.0f, 34.0f, std::max(b + 4.0f, 0.0f), 3.0f);

    const juce::Rectangle<float> housing(3.0f, 5.0f, 30.0f, std::max(b, 0.0f));
    if (useGradientOver(g, housing,
                        { juce::Colour(0xffa7a99c), 3.0f, 5.0f, juce::Colour(0xff353d36), 33.0f, b + 5.0f, false }))
        g.fillRoundedRectangle(housing, 2.0f);

    // The lever is up when the switch is on.
    const float lever = button.getToggleState() ? 10.0f : b;
    g.setColour(juce::Colour(0xff111610));
    g.fillEllipse(12.0f, lever - 4.0f, 12.0f, 8.0f);
    g.setGradientFill(
        { juce::Colour(0xfff0f0dd), 13.0f, lever - 3.0f, juce::Colour(0xff616a60), 23.0f, lever + 3.0f, false });
    g.fillRoundedRectangle(13.0f, lever - 3.0f, 11.0f, 6.0f, 2.0f);

    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(12.0f);
    const juce::Rectangle<float> labelArea(40.0f, 0.0f, std::max((float) button.getWidth() - 40.0f, 0.0f), height);
    g.drawText(button.getButtonText(), labelArea, juce::Justification::centredLeft, true);
}

void Look::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                            juce::Slider::SliderStyle, juce::Slider&)
{
    const float cx = (float) x + 0.5f * (float) width;
    const float top = (float) y;
    const float slotHeight = (float) std::max(height, 0);
    const float p = sliderPos;

    g.setColour(juce::Colour(0xff151a16));
    g.fillRoundedRectangle(cx - 4.0f, top, 8.0f, slotHeight, 3.0f);
    g.setColour(juce::Colours::white.withAlpha(0.2f));
    g.drawLine(cx + 5.0f, top, cx + 5.0f, top + slotHeight, 1.0f);

    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(cx - 18.0f, p - 8.0f, 38.0f, 22.0f, 3.0f);
    g.setGradientFill({ juce::Colour(0xffd1d0c1), cx, p - 9.0f, juce::Colour(0xff656c60), cx, p + 9.0f, false });
    g.fillRoundedRectangle(cx - 17.0f, p - 9.0f, 34.0f, 18.0f, 2.0f);
    g.setColour(juce::Colour(0xff272e25));
    g.drawLine(cx - 14.0f, p, cx + 14.0f, p, 2.0f);
}

void Look::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float proportion, float startAngle,
                            float endAngle, juce::Slider&)
{
    // Small bounds give a zero or negative radius; every size below is clamped so nothing turns inside out.
    const float r = 0.5f * (float) std::min(width, height) - 12.0f;
    const juce::Point<float> centre((float) x + 0.5f * (float) width, (float) y + 0.5f * (float) height);
    const float d = 2.0f * r;
    const float left = centre.x - r;
    const float top = centre.y - r;
    const auto knob = square(left, top, std::max(d, 0.0f));
    const float pointerAngle = startAngle + proportion * (endAngle - startAngle);

    // Drop shadow, offset down and right, darkening toward the knob.
    for (int n = 5; n >= 1; --n)
    {
        const auto spread = (float) n;
        g.setColour(juce::Colours::black.withAlpha((float) (6 - n) * 0.009f + 0.028f));
        g.fillEllipse(square(left - spread + 2.0f, top - spread + 4.0f, std::max(d + 2.0f * spread, 0.0f)));
    }

    g.setColour(juce::Colour(0xff817e70));
    for (int i = 0; i <= 10; ++i)
        g.drawLine(radialLine(centre, r + 5.0f, r + 8.0f, startAngle + (float) i * (endAngle - startAngle) / 10.0f),
                   1.0f);

    if (useGradientOver(g, knob, diagonalGradient(knob, juce::Colour(0xff676962), juce::Colour(0xff070a09))))
        g.fillEllipse(knob);

    // Knurling catches the light on the upper left.
    for (int k = 0; k < 64; ++k)
    {
        const float theta = (float) k * juce::MathConstants<float>::twoPi / 64.0f;
        g.setColour(juce::Colours::white.withAlpha(0.12f + 0.2f * std::max(0.0f, std::cos(theta) - std::sin(theta))));
        g.drawLine(radialLine(centre, r - 1.0f, r - 6.0f, theta), 0.8f);
    }

    const auto skirt = square(left + 5.0f, top + 5.0f, std::max(d - 10.0f, 0.0f));
    auto skirtGradient = diagonalGradient(skirt, juce::Colour(0xff41423d), juce::Colour(0xff101411));
    skirtGradient.addColour(0.4, juce::Colour(0xff292c26));
    if (useGradientOver(g, skirt, skirtGradient))
        g.fillEllipse(skirt);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawEllipse(skirt, 1.0f);

    const float inset = 0.39f * r;
    const float capSide = std::max(d - 2.0f * inset, 0.0f);
    const auto cap = square(left + inset, top + inset, capSide);
    auto capGradient = diagonalGradient(cap, juce::Colour(0xffd8d5c7), juce::Colour(0xff5c6058));
    capGradient.addColour(0.34, juce::Colour(0xffa3a69a));
    capGradient.addColour(0.51, juce::Colour(0xffc9c9ba));
    capGradient.addColour(0.7, juce::Colour(0xff858a7f));
    if (useGradientOver(g, cap, capGradient))
        g.fillEllipse(cap);

    // Concentric brushing on the cap, alternating light and dark.
    for (int i = 1; i <= 13; ++i)
    {
        const float offset = 0.65f * (float) i;
        g.setColour((i % 2 == 1 ? juce::Colours::white : juce::Colours::black).withAlpha(0.045f));
        g.drawEllipse(square(cap.getX() + offset, cap.getY() + offset, std::max(capSide - 2.0f * offset, 0.0f)), 0.4f);
    }

    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawEllipse(cap, 0.8f);

    const auto pointer = radialLine(centre, 0.48f * r, 0.85f * r, pointerAngle);
    const juce::Point<float> shadowOffset(1.0f, 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawLine({ pointer.getStart() + shadowOffset, pointer.getEnd() + shadowOffset }, 3.0f);
    g.setColour(juce::Colour(0xffeee5cb));
    g.drawLine(pointer, 2.0f);
}

juce::Image renderFaceplateTexture(int width, int height, juce::Colour accent, std::int64_t seed)
{
    if (width <= 0 || height <= 0)
        return {};

    juce::Image image(juce::Image::RGB, width, height, true);
    juce::Graphics g(image);
    const auto w = (float) width;
    const auto h = (float) height;

    juce::ColourGradient base(accent.brighter(0.24f), 0.0f, 0.0f, accent.darker(0.26f), w, h, false);
    base.addColour(0.4, accent.brighter(0.07f));
    base.addColour(0.65, accent);
    g.setGradientFill(base);
    g.fillAll();

    // One generator, drawn from in a fixed order, so a seed always gives the same grain.
    juce::Random random(seed);
    const bool bright = accent.getPerceivedBrightness() > 0.48f;

    const float brushing = bright ? 0.035f : 0.018f;
    for (int row = 0; row < height; ++row)
    {
        const float alpha = random.nextFloat() * brushing;
        g.setColour((row % 2 == 1 ? juce::Colours::white : juce::Colours::black).withAlpha(alpha));
        g.drawHorizontalLine(row, 0.0f, w);
    }

    const auto area = (std::int64_t) width * (std::int64_t) height;
    if (area > 4)
    {
        const std::int64_t specks = area / 5;
        for (std::int64_t i = 0; i < specks; ++i)
        {
            const int px = random.nextInt(width);
            const int py = random.nextInt(height);
            const float alpha = random.nextFloat() * 0.035f;
            const int speckWidth = bright ? random.nextInt(9) + 1 : 1;
            g.setColour((i % 2 == 1 ? juce::Colours::white : juce::Colours::black).withAlpha(alpha));
            g.fillRect(px, py, speckWidth, 1);
        }
    }

    g.setColour(juce::Colours::white.withAlpha(0.045f));
    for (int i = 0; i < 65; ++i)
    {
        const auto px = (float) random.nextInt(width);
        const auto py = (float) random.nextInt(height);
        const float length = 4.0f + random.nextFloat() * 24.0f;
        g.drawLine(px, py, px + length, py + 0.3f, 0.45f);
    }

    g.setColour(juce::Colours::white.withAlpha(0.32f));
    g.drawLine(31.0f, 2.0f, w - 31.0f, 2.0f, 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.drawLine(31.0f, h - 3.0f, w - 31.0f, h - 3.0f, 2.0f);
    return image;
}
} // namespace halvohardware
