#include "ui/Faceplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace halvohardware
{
namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
const juce::Colour hotBar { 0xfff18863 };
const juce::Colour levelBar { 0xff9bcdb0 };
const juce::Colour levelTrack { 0xff35433e };
const juce::Colour reductionBar { 0xff835335 };
const juce::Colour reductionTrack { 0xffada388 };

// The faceplate of a product painted alone on a transparent image in design units.
struct Painted
{
    Painted(std::int32_t id, float inputDb, float outputDb = -90.0f, float reductionDb = 0.0f, float waveValue = 0.0f)
        : descriptor(duzazederu::buildProductDescriptor(id)),
          height(900),
          image(juce::Image::ARGB, 1100, height, true)
    {
        std::array<float, waveformPoints> waveform {};
        waveform.fill(waveValue);
        juce::Graphics g(image);
        paintFaceplate(g, id, descriptor, height, inputDb, outputDb, reductionDb, waveform);
    }

    juce::Colour at(int x, int y) const { return image.getPixelAt(x, y); }

    duzazederu::ProductDescriptor descriptor;
    int height;
    juce::Image image;
};

TEST(FaceplateMeters, LevelBarsFollowTheLevelInDecibels)
{
    struct Case
    {
        float db;
        int filledTo;
        juce::Colour colour;
    };
    const Case cases[] = {
        { 0.0f, 210, hotBar }, // at or above full scale the whole bar glows
        { 3.0f, 210, hotBar },   { -30.0f, 105, levelBar }, { -6.0f, 189, levelBar },
        { -60.0f, 0, levelBar }, { -90.0f, 0, levelBar },   { nan, 0, levelBar },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.db);
        const Painted input(38, c.db);
        if (c.filledTo > 0)
            EXPECT_EQ(input.at(820 + c.filledTo - 2, 167), c.colour);
        if (c.filledTo < 210)
            EXPECT_EQ(input.at(820 + c.filledTo + 1, 167), levelTrack);
        const Painted output(38, -90.0f, c.db);
        if (c.filledTo > 0)
            EXPECT_EQ(output.at(820 + c.filledTo - 2, 220), c.colour);
        EXPECT_EQ(output.at(1028, 167), levelTrack); // the input stays empty
    }
}

TEST(FaceplateMeters, ReductionBarSpansZeroTo36Decibels)
{
    struct Case
    {
        float db;
        int filledTo;
    };
    const Case cases[] = { { 18.0f, 115 }, { 40.0f, 230 }, { 0.0f, 0 }, { -5.0f, 0 }, { nan, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.db);
        const Painted tovrel(2, -90.0f, -90.0f, c.db);
        if (c.filledTo > 0)
            EXPECT_EQ(tovrel.at(550 + c.filledTo - 2, 213), reductionBar);
        if (c.filledTo < 230)
            EXPECT_EQ(tovrel.at(550 + c.filledTo + 1, 213), reductionTrack);
    }
}

TEST(FaceplateMeters, WaveformIsClampedToItsBox)
{
    // A trace held at +2 runs along the top limit 151.08, one at -2 along the bottom, NaN along the centre.
    struct Case
    {
        float value;
        int row;
    };
    const Case cases[] = { { 2.0f, 151 }, { -2.0f, 218 }, { nan, 185 }, { 0.5f, 168 } };
    const juce::Colour box { 0xff0e1c20 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        const Painted veskaro(38, -90.0f, -90.0f, 0.0f, c.value);
        const auto traced = veskaro.at(640, c.row);
        EXPECT_GT(traced.getGreen(), box.getGreen() + 60) << traced.toDisplayString(true);
        EXPECT_EQ(veskaro.at(640, c.row - 6), box);
    }
}

TEST(Faceplate, PanelsTakeTheirColourFromTheAccent)
{
    struct Case
    {
        std::int32_t id;
        bool light;
    };
    const Case cases[] = { { 8, true }, { 9, false }, { 38, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        const Painted plate(c.id, -90.0f);
        const juce::Colour accent(plate.descriptor.accentColour);
        const auto panel = c.light ? accent.interpolatedWith(juce::Colours::white, 0.22f)
                                   : accent.interpolatedWith(juce::Colour(0xff111c20), 0.35f);
        // A point inside the first section below its title band and left of its first label.
        EXPECT_EQ(plate.at(53, 300), panel);
    }
}

TEST(Faceplate, EqualisersShowAReadoutInPlaceOfTheDisplayStrip)
{
    const Painted equaliser(12, -6.0f);
    EXPECT_EQ(equaliser.at(300, 130).getAlpha(), 0); // no strip: the spectrum view goes there
    EXPECT_EQ(equaliser.at(900, 167).getAlpha(), 0); // no meters
    const Painted echo(38, -6.0f);
    EXPECT_EQ(echo.at(300, 125), juce::Colour(0xff182326));
}

TEST(Faceplate, InstrumentsLeaveRoomForTheKeyboard)
{
    // The clip ends 105 units above the bottom of an instrument's faceplate and 25 above an effect's:
    // both heights below cut the first section at y 295.
    for (const auto& [id, height] : { std::pair { 55, 400 }, { 38, 320 } })
    {
        SCOPED_TRACE(id);
        const auto descriptor = duzazederu::buildProductDescriptor(id);
        juce::Image image(juce::Image::ARGB, 1100, 1000, true);
        {
            juce::Graphics g(image);
            paintFaceplate(g, id, descriptor, height, -90.0f, -90.0f, 0.0f, {});
        }
        EXPECT_GT(image.getPixelAt(100, 294).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(100, 295).getAlpha(), 0);
    }
}
} // namespace
} // namespace halvohardware
