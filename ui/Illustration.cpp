#include "Illustration.h"

#include "FaceplateSections.h"
#include "FaceplateText.h"
#include "catalog/Catalog.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace halvohardware
{
namespace
{
constexpr juce::uint32 strokeArgb = 0xffb2c1b8;
constexpr juce::uint32 reelArgb = 0xff9fada7;
constexpr juce::uint32 captionArgb = 0xffa9b5ae;

// Words of a signal chain for a product whose plan names none.
constexpr const char* fallbackWords[3] = { "INPUT", "SHAPING", "RETURN" };

void useStrokeColour(juce::Graphics& g)
{
    g.setColour(juce::Colour(strokeArgb));
}

// Straight segments through the points in order.
void strokePolyline(juce::Graphics& g, const juce::Point<float>* points, int count, float thickness)
{
    juce::Path path;
    path.startNewSubPath(points[0]);
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i]);
    g.strokePath(path, juce::PathStrokeType(thickness));
}

void drawRing(juce::Graphics& g, juce::Point<float> centre, float radius, float thickness)
{
    g.drawEllipse(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, thickness);
}

// A tape reel or a speaker rotor: rim, inner ring, hub and three spokes. Spoke angles start at the right
// and grow downward, in screen coordinates.
void paintReel(juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.setColour(juce::Colour(reelArgb));
    drawRing(g, centre, radius, 2.0f);
    drawRing(g, centre, 0.72f * radius, 1.0f);
    g.fillEllipse(centre.x - 6.0f, centre.y - 6.0f, 12.0f, 12.0f);
    for (int spoke = 0; spoke < 3; ++spoke)
    {
        const float angle = juce::degreesToRadians(120.0f * (float) spoke);
        const juce::Point<float> direction(std::cos(angle), std::sin(angle));
        g.drawLine({ centre + direction * 10.0f, centre + direction * (0.85f * radius) }, 6.0f);
    }
}

void paintSignalArchitecture(juce::Graphics& g, const char* const (&words)[3])
{
    useStrokeColour(g);
    const int boxX[] = { 72, 217, 362 };
    for (int box = 0; box < 3; ++box)
    {
        const juce::Rectangle<int> area(boxX[box], 166, 130, 48);
        g.drawRoundedRectangle(area.toFloat(), 3.0f, 1.0f);
        drawCentredText(g, words[box], area, 11.0f);
    }
    g.drawLine(202.0f, 190.0f, 217.0f, 190.0f, 1.0f);
    g.drawLine(347.0f, 190.0f, 362.0f, 190.0f, 1.0f);
}

void paintDetectorChain(juce::Graphics& g, const Drawing& drawing)
{
    const char* words[] = { "INPUT", drawing.words[0], drawing.words[1], "RETURN" };
    const int boxX[] = { 67, 177, 287, 397 };

    useStrokeColour(g);
    for (int box = 0; box < 4; ++box)
    {
        const juce::Rectangle<int> area(boxX[box], 174, 102, 35);
        g.drawRect(area.toFloat(), 1.0f);
        drawCentredText(g, words[box], area, 10.0f);
        if (box < 3)
            g.drawLine((float) boxX[box] + 102.0f, 191.0f, (float) boxX[box] + 110.0f, 191.0f, 1.0f);
    }

    if (drawing.hasReturnPath)
    {
        const auto* p = drawing.returnPath;
        const juce::Point<float> path[] = { { p[0], p[1] }, { p[2], p[3] }, { p[4], p[5] }, { p[6], p[7] } };
        strokePolyline(g, path, 4, 1.0f);
    }
}

void paintTapeReels(juce::Graphics& g, float reelRadius)
{
    paintReel(g, { 155.0f, 185.0f }, reelRadius);
    paintReel(g, { 385.0f, 185.0f }, reelRadius);

    useStrokeColour(g);
    const juce::Point<float> tape[] = {
        { 155.0f, 215.0f }, { 240.0f, 225.0f }, { 300.0f, 225.0f }, { 385.0f, 215.0f }
    };
    strokePolyline(g, tape, 4, 2.0f);
    g.drawRect(247.0f, 210.0f, 46.0f, 20.0f, 1.0f);
}

void paintCassette(juce::Graphics& g)
{
    useStrokeColour(g);
    g.drawRoundedRectangle(77.0f, 153.0f, 395.0f, 69.0f, 10.0f, 2.0f);

    paintReel(g, { 170.0f, 188.0f }, 25.0f);
    paintReel(g, { 380.0f, 188.0f }, 25.0f);

    useStrokeColour(g);
    g.drawRect(218.0f, 177.0f, 112.0f, 22.0f, 1.0f);
}

void paintSpace(juce::Graphics& g, const SpaceShape& space)
{
    useStrokeColour(g);
    g.drawRect(88.0f, 154.0f, 370.0f, 72.0f, 2.0f);
    g.drawRect(space.innerX, 167.0f, space.innerWidth, 44.0f, 1.0f);

    const float d = space.depth;
    g.drawLine(88.0f, 154.0f, 88.0f + d, 167.0f, 1.0f);
    g.drawLine(458.0f, 154.0f, 458.0f - d, 167.0f, 1.0f);
    g.drawLine(88.0f, 226.0f, 88.0f + d, 211.0f, 1.0f);
    g.drawLine(458.0f, 226.0f, 458.0f - d, 211.0f, 1.0f);

    if (space.detail == SpaceShape::Detail::hallColumns)
        for (int x = 120; x <= 420; x += 60)
            g.drawVerticalLine(x, 175.0f, 204.0f);

    if (space.detail == SpaceShape::Detail::shimmerStrokes)
        for (float x : { 180.0f, 235.0f, 290.0f, 345.0f })
            g.drawLine(x, 205.0f, x + 20.0f, 177.0f, 2.0f);
}

void paintPlateFrame(juce::Graphics& g)
{
    useStrokeColour(g);
    g.drawRoundedRectangle(90.0f, 153.0f, 370.0f, 75.0f, 5.0f, 2.0f);
}

void paintPlate(juce::Graphics& g)
{
    paintPlateFrame(g);
    g.drawRect(120.0f, 166.0f, 310.0f, 48.0f, 1.0f);
    g.drawLine(105.0f, 162.0f, 120.0f, 166.0f, 2.0f);
    g.drawLine(105.0f, 218.0f, 120.0f, 214.0f, 2.0f);
    g.drawLine(445.0f, 162.0f, 430.0f, 166.0f, 2.0f);
    g.drawLine(445.0f, 218.0f, 430.0f, 214.0f, 2.0f);
}

void paintSprings(juce::Graphics& g)
{
    paintPlateFrame(g);
    for (int k = 0; k < 3; ++k)
    {
        const float axis = 169.0f + 21.0f * (float) k;
        juce::Point<float> coil[61] = { { 108.0f, axis } };
        for (int j = 1; j <= 60; ++j)
            coil[j] = { 108.0f + 5.5f * (float) j, j % 2 == 1 ? axis + 5.0f : axis - 5.0f };
        strokePolyline(g, coil, 61, 1.2f);
    }
}

void paintGrille(juce::Graphics& g, const GrilleShape& grille)
{
    useStrokeColour(g);
    g.drawRoundedRectangle(85.0f, 150.0f, 380.0f, 80.0f, 5.0f, 2.0f);
    for (int x = 93; x <= 453; x += 9)
        g.drawVerticalLine(x, 155.0f, 225.0f);

    if (grille.hornAndRotor)
    {
        g.drawLine(165.0f, 171.0f, 240.0f, 155.0f, 3.0f);
        g.drawLine(165.0f, 171.0f, 240.0f, 188.0f, 3.0f);
        paintReel(g, { 350.0f, 191.0f }, 29.0f);
    }

    for (int speaker = 0; speaker < grille.speakerCount; ++speaker)
    {
        const juce::Point<float> centre(grille.speakerX[speaker], 190.0f);
        drawRing(g, centre, 30.0f, 3.0f);
        drawRing(g, centre, 11.0f, 2.0f);
    }
}

void paintDrumPads(juce::Graphics& g)
{
    const char* names[2][3] = { { "KICK", "SNARE", "CLAP" }, { "HAT", "TOM", "METAL" } };
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const juce::Rectangle<int> pad(78 + 138 * column, 151 + 40 * row, 126, 34);
            g.setColour(juce::Colour(0xff344441));
            g.fillRoundedRectangle(pad.toFloat(), 4.0f);
            g.setColour(juce::Colour(0xffd3d6c5));
            drawCentredText(g, names[row][column], pad, 11.0f);
        }
    }
}

// Paints the drawing of a kind and answers its caption.
const char* paintDrawing(juce::Graphics& g, duzazederu::StripKind kind, const Drawing& drawing)
{
    using duzazederu::StripKind;
    switch (kind)
    {
        case StripKind::detectorChain: paintDetectorChain(g, drawing); return "DYNAMICS / DETECTOR ARCHITECTURE";
        case StripKind::tapeReels: paintTapeReels(g, drawing.reelRadius); return "TAPE / DECORATIVE REELS";
        case StripKind::cassette: paintCassette(g); return "CASSETTE / DECORATIVE TRANSPORT";
        case StripKind::space: paintSpace(g, drawing.space); return drawing.space.caption;
        case StripKind::plate: paintPlate(g); return "PLATE / MECHANICAL ILLUSTRATION";
        case StripKind::springs: paintSprings(g); return "SPRINGS / MECHANICAL ILLUSTRATION";
        case StripKind::grille: paintGrille(g, drawing.grille); return drawing.grille.caption;
        case StripKind::drumPads: paintDrumPads(g); return "GM VOICE MAP / DECORATIVE PADS";
        case StripKind::none:
        case StripKind::signalArchitecture: break;
    }
    paintSignalArchitecture(g, drawing.words[0] != nullptr ? drawing.words : fallbackWords);
    return "SIGNAL ARCHITECTURE / ILLUSTRATION";
}
} // namespace

void paintIllustration(juce::Graphics& g, std::int32_t catalogId)
{
    const auto* plan = faceplatePlan(catalogId);
    const char* caption =
        paintDrawing(g, duzazederu::traitsOf(catalogId).strip, plan != nullptr ? plan->drawing : noDrawing);
    g.setColour(juce::Colour(captionArgb));
    drawCentredText(g, caption, { 65, 127, 440, 20 }, 10.0f);
}
} // namespace halvohardware
