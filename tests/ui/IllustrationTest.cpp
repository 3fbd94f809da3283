#include "ui/Illustration.h"

#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <utility>

namespace halvohardware
{
namespace
{
const juce::Colour stripColour(0xff182326);
const juce::Rectangle<int> strip(50, 120, 1000, 132);
const juce::Rectangle<int> captionArea(65, 127, 440, 20);
// Left of the centre display, which starts at x 535.
const juce::Rectangle<int> drawingSide(50, 120, 480, 132);

// Any stroke or fill of the drawing stands out this far from the dark strip.
constexpr int drawnDistance = 60;

juce::Image illustrated(std::int32_t catalogId)
{
    juce::Image image(juce::Image::RGB, 1100, 300, true);
    juce::Graphics g(image);
    g.setColour(stripColour);
    g.fillRect(strip);
    paintIllustration(g, catalogId);
    return image;
}

// Where inside the area anything stands out from the strip by more than the tolerance, in image coordinates.
juce::Rectangle<int> paintedWithin(const juce::Image& image, juce::Rectangle<int> area, int tolerance)
{
    const auto bounds = pixelprobe::paintedBounds(image.getClippedImage(area), stripColour, tolerance);
    return bounds.translated(area.getX(), area.getY());
}

bool drawnAt(const juce::Image& image, juce::Point<int> point)
{
    return pixelprobe::colourDistance(image.getPixelAt(point.x, point.y), stripColour) >= drawnDistance;
}

TEST(Illustration, EveryProductDrawsInsideTheLeftOfTheStripWithACaption)
{
    for (std::int32_t id = 0; id <= 63; ++id)
    {
        SCOPED_TRACE(id);
        const auto image = illustrated(id);

        const auto painted = paintedWithin(image, strip, 0);
        EXPECT_TRUE(drawingSide.contains(painted)) << painted.toString();
        EXPECT_GT(paintedWithin(image, captionArea, drawnDistance).getWidth(), 100) << "caption missing";
        EXPECT_FALSE(paintedWithin(image, { 60, 150, 460, 90 }, drawnDistance).isEmpty()) << "drawing missing";
    }
}

TEST(Illustration, CaptionIsCentredInItsColour)
{
    for (const std::int32_t id : { 5, 21, 38, 53, 61 })
    {
        SCOPED_TRACE(id);
        const auto image = illustrated(id);
        const auto caption = paintedWithin(image, captionArea, drawnDistance);
        EXPECT_NEAR(caption.getCentreX(), captionArea.getCentreX(), 3);
        EXPECT_NEAR(caption.getCentreY(), captionArea.getCentreY(), 3);

        juce::Colour brightest = stripColour;
        for (int y = caption.getY(); y < caption.getBottom(); ++y)
            for (int x = caption.getX(); x < caption.getRight(); ++x)
                if (image.getPixelAt(x, y).getPerceivedBrightness() > brightest.getPerceivedBrightness())
                    brightest = image.getPixelAt(x, y);
        EXPECT_LE(pixelprobe::colourDistance(brightest, juce::Colour(0xffa9b5ae)), 30) << brightest.toString();
    }
}

TEST(Illustration, EachKindDrawsItsShapes)
{
    struct Probe
    {
        std::int32_t id;
        juce::Point<int> point;
        bool drawn;
        const char* what;
    };
    const Probe probes[] = {
        { 38, { 72, 190 }, true, "left box of the signal chain" },
        { 38, { 209, 190 }, true, "connector between the first two boxes" },
        { 38, { 362, 170 }, true, "right box of the signal chain" },
        { 38, { 210, 175 }, false, "gap between the boxes" },
        { 3, { 67, 190 }, true, "input box of the detector chain" },
        { 3, { 173, 191 }, true, "connector after the input box" },
        { 3, { 498, 190 }, true, "return box of the detector chain" },
        { 3, { 280, 226 }, false, "no return path without feedback" },
        { 2, { 280, 226 }, true, "short feedback return path" },
        { 2, { 400, 226 }, false, "short feedback ends at the gain box" },
        { 5, { 400, 226 }, true, "long return path across the chain" },
        { 21, { 184, 185 }, true, "reel rim" },
        { 21, { 175, 185 }, true, "spoke pointing right" },
        { 21, { 155, 170 }, false, "no spoke pointing up" },
        { 21, { 138, 185 }, false, "no spoke pointing left" },
        { 21, { 190, 185 }, false, "small reel ends inside radius 36" },
        { 22, { 190, 185 }, true, "large reel rim at radius 36" },
        { 21, { 270, 225 }, true, "tape between the reels" },
        { 21, { 247, 220 }, true, "tape head" },
        { 23, { 250, 153 }, true, "cassette shell" },
        { 23, { 195, 188 }, true, "cassette reel rim" },
        { 23, { 218, 188 }, true, "cassette window" },
        { 31, { 116, 190 }, true, "chamber inner wall" },
        { 31, { 180, 190 }, false, "chamber has no columns" },
        { 31, { 190, 191 }, false, "chamber has no shimmer strokes" },
        { 34, { 133, 190 }, true, "room inner wall" },
        { 34, { 116, 190 }, false, "room wall is deeper than the chamber's" },
        { 35, { 100, 190 }, true, "hall inner wall" },
        { 35, { 180, 190 }, true, "hall column" },
        { 40, { 190, 191 }, true, "shimmer stroke" },
        { 32, { 120, 190 }, true, "plate" },
        { 32, { 112, 164 }, true, "plate suspension" },
        { 32, { 165, 190 }, false, "plate surface is empty" },
        { 33, { 165, 190 }, true, "middle spring" },
        { 33, { 120, 190 }, false, "springs have no plate" },
        { 44, { 138, 160 }, true, "grille bar" },
        { 44, { 202, 163 }, true, "horn" },
        { 44, { 378, 191 }, true, "rotor rim" },
        { 54, { 202, 163 }, false, "cabinet has no horn" },
        { 54, { 139, 160 }, false, "gap between grille bars" },
        { 52, { 200, 190 }, true, "first of three speakers" },
        { 53, { 252, 190 }, true, "first of two speakers" },
        { 52, { 252, 190 }, false, "three speakers leave this gap" },
        { 54, { 252, 190 }, false, "one speaker leaves this gap" },
        { 54, { 245, 190 }, true, "single centred speaker" },
        { 61, { 90, 160 }, true, "kick pad" },
        { 61, { 90, 200 }, true, "hat pad" },
        { 61, { 210, 170 }, false, "gap between pads" },
    };

    for (const auto& probe : probes)
    {
        const auto image = illustrated(probe.id);
        EXPECT_EQ(drawnAt(image, probe.point), probe.drawn)
            << "id " << probe.id << ", " << probe.what << " at " << probe.point.toString();
    }
}

TEST(Illustration, ReelsAndRotorUseTheirOwnShade)
{
    // Reels and the rotor are a shade darker than the other strokes.
    const juce::Colour reel(0xff9fada7);
    const juce::Colour stroke(0xffb2c1b8);
    for (const auto& [id, point] :
         { std::pair { 21, juce::Point<int>(175, 185) }, std::pair { 23, juce::Point<int>(190, 188) },
           std::pair { 44, juce::Point<int>(365, 191) } })
    {
        const auto pixel = illustrated(id).getPixelAt(point.x, point.y);
        EXPECT_LE(pixelprobe::colourDistance(pixel, reel), 6) << id;
        EXPECT_GT(pixelprobe::colourDistance(pixel, stroke), 30) << id;
    }
}

TEST(Illustration, PadsAreFilledAndLabelled)
{
    const auto image = illustrated(61);
    const juce::Colour pad(0xff344441);
    EXPECT_EQ(image.getPixelAt(90, 160), pad);
    // Each pad carries a label near its middle, lighter than the pad.
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const juce::Rectangle<int> labelBand(118 + 138 * column, 161 + 40 * row, 46, 14);
            EXPECT_GT(pixelprobe::meanBrightness(image, labelBand), pad.getPerceivedBrightness() + 0.03f)
                << row << ", " << column;
        }
    }
}
} // namespace
} // namespace halvohardware
