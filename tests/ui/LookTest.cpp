#include "ui/Look.h"

#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvohardware
{
namespace
{
using pixelprobe::brightness;
using pixelprobe::meanBrightness;

constexpr std::int64_t seedOf(std::int64_t catalogId)
{
    return catalogId * 1249;
}

const juce::Colour veskaroBlue(0xff445c77);

bool imagesIdentical(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// Mean brightness step between vertically neighbouring pixels: the strength of the brushed grain.
float grainStrength(const juce::Image& image)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 10; y < image.getHeight() - 10; ++y)
    {
        for (int x = 40; x < image.getWidth() - 40; ++x)
        {
            sum += std::abs(brightness(image, x, y + 1) - brightness(image, x, y));
            ++count;
        }
    }
    return (float) (sum / count);
}

TEST(FaceplateTexture, SameSeedGivesTheSamePixels)
{
    const auto first = renderFaceplateTexture(320, 140, veskaroBlue, seedOf(38));
    const auto second = renderFaceplateTexture(320, 140, veskaroBlue, seedOf(38));
    ASSERT_EQ(first.getWidth(), 320);
    ASSERT_EQ(first.getHeight(), 140);
    EXPECT_TRUE(imagesIdentical(first, second));
}

TEST(FaceplateTexture, DifferentProductsGetDifferentGrain)
{
    const auto veskaro = renderFaceplateTexture(320, 140, veskaroBlue, seedOf(38));
    const auto other = renderFaceplateTexture(320, 140, veskaroBlue, seedOf(5));
    int differing = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 320; ++x)
            differing += veskaro.getPixelAt(x, y) != other.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 320 * 140 / 4);
}

TEST(FaceplateTexture, PlateTakesTheAccentColour)
{
    const juce::Colour accents[] = { veskaroBlue, juce::Colour(0xffe7ddc8), juce::Colour(0xff8a3b2c),
                                     juce::Colour(0xff30333a) };
    for (const auto accent : accents)
    {
        SCOPED_TRACE(accent.toDisplayString(true).toStdString());
        const auto image = renderFaceplateTexture(400, 200, accent, seedOf(38));
        double red = 0.0, green = 0.0, blue = 0.0;
        int count = 0;
        for (int y = 8; y < 192; ++y)
        {
            for (int x = 0; x < 400; ++x)
            {
                const auto pixel = image.getPixelAt(x, y);
                red += pixel.getRed();
                green += pixel.getGreen();
                blue += pixel.getBlue();
                ++count;
            }
        }
        EXPECT_NEAR(red / count, accent.getRed(), 20.0);
        EXPECT_NEAR(green / count, accent.getGreen(), 20.0);
        EXPECT_NEAR(blue / count, accent.getBlue(), 20.0);
    }
}

TEST(FaceplateTexture, PlateIsLighterTowardTheTopLeft)
{
    const auto image = renderFaceplateTexture(400, 200, veskaroBlue, seedOf(38));
    EXPECT_GT(meanBrightness(image, { 0, 8, 60, 30 }), meanBrightness(image, { 340, 160, 60, 30 }) + 0.1f);
}

TEST(FaceplateTexture, BrightPlatesGetCoarserGrain)
{
    // Two greys either side of the brightness at which the brushing and specks grow stronger.
    const auto darker = renderFaceplateTexture(400, 200, juce::Colour(0xff757575), seedOf(38));
    const auto brighter = renderFaceplateTexture(400, 200, juce::Colour(0xff808080), seedOf(38));
    EXPECT_GT(grainStrength(brighter), 1.5f * grainStrength(darker));
}

TEST(FaceplateTexture, TopEdgeCatchesLightAndBottomEdgeFallsInShade)
{
    const int width = 320;
    const int height = 140;
    const auto image = renderFaceplateTexture(width, height, veskaroBlue, seedOf(38));
    const juce::Rectangle<int> between(40, 0, width - 80, 1);
    const juce::Rectangle<int> outside(0, 0, 25, 1);

    const auto rows = [](juce::Rectangle<int> span, int top, int count) { return span.withY(top).withHeight(count); };

    EXPECT_GT(meanBrightness(image, rows(between, 1, 2)), meanBrightness(image, rows(between, 5, 4)) + 0.05f);
    EXPECT_NEAR(meanBrightness(image, rows(outside, 1, 2)), meanBrightness(image, rows(outside, 5, 4)), 0.03f);

    EXPECT_LT(meanBrightness(image, rows(between, height - 4, 2)),
              meanBrightness(image, rows(between, height - 10, 4)) - 0.05f);
    EXPECT_NEAR(meanBrightness(image, rows(outside, height - 4, 2)),
                meanBrightness(image, rows(outside, height - 10, 4)), 0.03f);
}

TEST(FaceplateTexture, DegenerateSizesRender)
{
    for (const auto size : { juce::Point<int>(1, 1), juce::Point<int>(2, 2), juce::Point<int>(5, 1) })
    {
        const auto image = renderFaceplateTexture(size.x, size.y, veskaroBlue, seedOf(38));
        EXPECT_EQ(image.getWidth(), size.x);
        EXPECT_EQ(image.getHeight(), size.y);
    }
    EXPECT_FALSE(renderFaceplateTexture(0, 100, veskaroBlue, 0).isValid());
    EXPECT_FALSE(renderFaceplateTexture(100, -1, veskaroBlue, 0).isValid());
}

class LookTest : public ::testing::Test
{
protected:
    static juce::Image transparentImage(int width, int height)
    {
        return juce::Image(juce::Image::ARGB, width, height, true);
    }

    juce::Image knob(int size, float proportion)
    {
        auto image = transparentImage(100, 100);
        juce::Graphics g(image);
        look.drawRotarySlider(g, (100 - size) / 2, (100 - size) / 2, size, size, proportion, startAngle, endAngle,
                              slider);
        return image;
    }

    juce::Image toggle(int width, int height, bool on)
    {
        juce::ToggleButton button("BYPASS");
        button.setSize(width, height);
        button.setToggleState(on, juce::dontSendNotification);
        auto image = transparentImage(std::max(width, 1), std::max(height, 1));
        juce::Graphics g(image);
        look.drawToggleButton(g, button, false, false);
        return image;
    }

    juce::Image buttonBackground(int width, int height, bool highlighted, bool down)
    {
        juce::TextButton button("SAVE");
        button.setSize(width, height);
        auto image = transparentImage(std::max(width, 1), std::max(height, 1));
        juce::Graphics g(image);
        look.drawButtonBackground(g, button, juce::Colours::red, highlighted, down);
        return image;
    }

    // A knob's usual travel: from lower left, over the top, to lower right.
    static constexpr float startAngle = 1.2f * juce::MathConstants<float>::pi;
    static constexpr float endAngle = 2.8f * juce::MathConstants<float>::pi;

    Look look;
    juce::Slider slider;
};

TEST_F(LookTest, KnobPointerFollowsTheProportion)
{
    // An 100-unit knob has radius 38; at 0.7 of it the pointer crosses the dark skirt around the cap.
    const juce::Point<float> centre(50.0f, 50.0f);
    const float probeRadius = 0.7f * 38.0f;
    const float proportions[] = { 0.0f, 0.5f, 1.0f };

    for (const float shown : proportions)
    {
        SCOPED_TRACE(shown);
        const auto image = knob(100, shown);
        for (const float other : proportions)
        {
            const float angle = startAngle + other * (endAngle - startAngle);
            const auto probe = centre.getPointOnCircumference(probeRadius, angle);
            const float peak = pixelprobe::peakBrightnessAround(image, probe);
            if (other == shown)
                EXPECT_GT(peak, 0.8f) << "pointer missing at proportion " << other;
            else
                EXPECT_LT(peak, 0.35f) << "pointer drawn at proportion " << other;
        }
    }
}

TEST_F(LookTest, SmallKnobsStayNearTheirBounds)
{
    // Below 24 units the radius is zero or negative; the knob must still draw a small, finite figure.
    for (const int size : { 0, 1, 10, 20, 24, 26, 30 })
    {
        SCOPED_TRACE(size);
        const auto image = knob(size, 0.3f);
        const auto painted = pixelprobe::paintedBounds(image, juce::Colours::transparentBlack);
        const juce::Rectangle<int> bounds((100 - size) / 2, (100 - size) / 2, size, size);
        EXPECT_TRUE(bounds.expanded(20).contains(painted)) << painted.toString();
    }
}

TEST_F(LookTest, FaderCapCentresOnTheSliderPosition)
{
    for (const float position : { 20.0f, 100.0f, 181.0f })
    {
        SCOPED_TRACE(position);
        auto image = transparentImage(60, 200);
        {
            juce::Graphics g(image);
            look.drawLinearSlider(g, 0, 0, 60, 200, position, 0.0f, 200.0f, juce::Slider::LinearVertical, slider);
        }
        // Left of the slot, only the opaque cap covers a column; its shadow is translucent.
        int first = -1, last = -1;
        for (int y = 0; y < 200; ++y)
        {
            if (image.getPixelAt(18, y).getAlpha() == 255)
            {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        ASSERT_GE(first, 0);
        EXPECT_NEAR(0.5f * (float) (first + last + 1), position, 1.0f);
        EXPECT_NEAR((float) (last + 1 - first), 18.0f, 1.0f);
    }
}

TEST_F(LookTest, FaderSlotRunsTheFullHeight)
{
    auto image = transparentImage(60, 200);
    {
        juce::Graphics g(image);
        look.drawLinearSlider(g, 0, 0, 60, 200, 100.0f, 0.0f, 200.0f, juce::Slider::LinearVertical, slider);
    }
    for (const int y : { 5, 60, 150, 195 })
        EXPECT_EQ(image.getPixelAt(30, y).getAlpha(), 255) << y;
}

TEST_F(LookTest, ToggleLeverIsUpWhenOnAndDownWhenOff)
{
    struct Case
    {
        int height;
        bool on;
        int leverCentre;
    };
    const Case cases[] = { { 28, true, 10 },  { 28, false, 18 }, { 40, true, 10 },
                           { 40, false, 30 }, { 10, true, 10 },  { 10, false, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "height " << c.height << (c.on ? " on" : " off"));
        const auto image = toggle(130, c.height, c.on);
        // The lever's lit upper-left corner is the brightest point of the switch.
        int brightestRow = -1;
        float peak = 0.0f;
        for (int y = 0; y < c.height; ++y)
        {
            for (int x = 12; x <= 24; ++x)
            {
                if (brightness(image, x, y) > peak)
                {
                    peak = brightness(image, x, y);
                    brightestRow = y;
                }
            }
        }
        EXPECT_GT(peak, 0.8f);
        EXPECT_GE(brightestRow, std::max(c.leverCentre - 3, 0));
        EXPECT_LE(brightestRow, c.leverCentre + 1);
    }
}

TEST_F(LookTest, ToggleHousingShadowFollowsTheHeight)
{
    struct Case
    {
        int height;
        int lastShadowRow; // -1: no shadow
    };
    const Case cases[] = { { 28, 24 }, { 16, 12 }, { 10, 6 }, { 6, -1 }, { 0, -1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.height);
        const auto image = toggle(130, c.height, false);
        // Column 2 lies in the shadow's rim, left of the housing and the lever.
        int last = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt(2, y).getAlpha() > 0)
                last = y;
        EXPECT_EQ(last, c.lastShadowRow);
    }
}

TEST_F(LookTest, ToggleLabelUsesTheButtonTextColour)
{
    juce::ToggleButton button("BYPASS");
    button.setSize(130, 28);
    button.setColour(juce::ToggleButton::textColourId, juce::Colour(0xffff0000));
    auto image = transparentImage(130, 28);
    {
        juce::Graphics g(image);
        look.drawToggleButton(g, button, false, false);
    }

    int inked = 0;
    for (int y = 0; y < 28; ++y)
    {
        for (int x = 36; x < 130; ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            if (pixel.getAlpha() == 0)
                continue;
            EXPECT_GE(x, 40) << "label left of its area";
            if (pixel.getAlpha() > 128)
            {
                ++inked;
                EXPECT_GT(pixel.getRed(), 200);
                EXPECT_LT(pixel.getGreen(), 60);
            }
        }
    }
    EXPECT_GT(inked, 0);
}

TEST_F(LookTest, ButtonPlateSinksWhenPressed)
{
    struct Case
    {
        bool highlighted;
        bool down;
        int plateTop;
    };
    const Case cases[] = { { false, false, 3 }, { true, false, 3 }, { false, true, 5 }, { true, true, 5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.highlighted ? "highlighted" : "plain") << (c.down ? " down" : " up"));
        const auto image = buttonBackground(80, 28, c.highlighted, c.down);
        // Down the middle column: transparent, then the dark recess, then the lighter plate.
        EXPECT_EQ(image.getPixelAt(40, 1).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(40, 2).getAlpha(), 255);
        int top = -1;
        for (int y = 2; y < 28 && top < 0; ++y)
            if (brightness(image, 40, y) > brightness(image, 40, 2) + 0.08f)
                top = y;
        EXPECT_EQ(top, c.plateTop);
    }
}

TEST_F(LookTest, HighlightLightensThePlate)
{
    const juce::Rectangle<int> plateMiddle(20, 8, 40, 10);
    for (const bool down : { false, true })
    {
        EXPECT_GT(meanBrightness(buttonBackground(80, 28, true, down), plateMiddle),
                  meanBrightness(buttonBackground(80, 28, false, down), plateMiddle) + 0.02f);
    }
}

TEST_F(LookTest, NarrowButtonKeepsOnlyItsRecess)
{
    // Six units wide: a two-unit recess, and a plate clamped to nothing.
    const auto image = buttonBackground(6, 28, false, false);
    const int middle = 14;
    for (int x = 0; x < 6; ++x)
    {
        const auto pixel = image.getPixelAt(x, middle);
        if (x == 2 || x == 3)
        {
            EXPECT_EQ(pixel.getAlpha(), 255) << x;
            EXPECT_LE(pixelprobe::colourDistance(pixel, juce::Colour(0xff111512)), 6) << x;
        }
        else
        {
            EXPECT_EQ(pixel.getAlpha(), 0) << x;
        }
    }
}

TEST_F(LookTest, EmptyBoundsDrawWithoutFault)
{
    auto image = transparentImage(64, 64);
    juce::Graphics g(image);
    juce::TextButton button("LOAD");
    juce::ToggleButton toggleButton("BYPASS");
    look.drawButtonBackground(g, button, juce::Colours::grey, true, true);
    look.drawToggleButton(g, toggleButton, false, false);
    look.drawLinearSlider(g, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
    look.drawRotarySlider(g, 0, 0, 0, 0, 0.0f, startAngle, endAngle, slider);
    SUCCEED();
}
} // namespace
} // namespace halvohardware
