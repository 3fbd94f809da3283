#include "Illustration.h"

#include "FaceplateText.h"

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

// The words in the three boxes of a signal chain.
struct SignalWords
{
    std::int32_t firstId;
    std::int32_t lastId;
    const char* words[3];
};

// The first row also serves any id the table does not name.
const SignalWords signalWords[] = {
    { 0, 1, { "INPUT", "SHAPING", "RETURN" } },
    { 11, 18, { "INPUT", "SHAPING", "RETURN" } },
    { 19, 19, { "DRIVE", "4-POLE LADDER", "ENVELOPE FOLLOW" } },
    { 20, 20, { "VOWEL MORPH", "3 RESONATORS", "MOTION" } },
    { 24, 24, { "DRIVE", "ASYMMETRY", "TONE" } },
    { 25, 25, { "LOW EMPHASIS", "SATURATION", "DAMPING" } },
    { 26, 26, { "PRE-EMPHASIS", "DRIVE", "OUTPUT" } },
    { 27, 27, { "DRIVE", "DIODE SHAPING", "TONE" } },
    { 28, 28, { "BIAS", "CASCADED FUZZ", "TONE" } },
    { 29, 29, { "OFFSET", "FOLD / SYMMETRY", "OUTPUT" } },
    { 30, 30, { "SAMPLE CLOCK", "QUANTIZATION", "FILTER" } },
    { 37, 37, { "CLOCK", "BUCKET DELAY", "FEEDBACK" } },
    { 38, 38, { "LEFT TIME", "CROSSFEED", "RIGHT TIME" } },
    { 39, 39, { "4 TAP POSITIONS", "GAIN / PAN", "FEEDBACK" } },
    { 41, 41, { "MODULATION", "6 DELAY VOICES", "STEREO SUM" } },
    { 42, 42, { "OFFSET", "ZERO CROSSING", "WET POLARITY" } },
    { 43, 43, { "SWEEP", "ALL-PASS STAGES", "REGENERATION" } },
    { 45, 45, { "RATE / SHAPE", "AMPLITUDE", "STEREO PHASE" } },
    { 46, 46, { "MID / SIDE", "BASS FOLD", "BALANCE" } },
    { 47, 47, { "MICRO PITCH", "GRAIN WINDOW", "VOICE IMAGE" } },
    { 48, 48, { "HILBERT PAIR", "SIDEBAND / RING", "STEREO OFFSET" } },
    { 49, 49, { "FRONT", "CLARITY", "WEIGHT" } },
    { 50, 50, { "KEY / SCALE", "RETUNE", "AMOUNT" } },
    { 51, 51, { "KEY / SCALE", "DUAL HARMONY", "SPREAD" } },
    { 55, 55, { "DUAL OSCILLATOR", "LADDER FILTER", "AMPLITUDE" } },
    { 56, 56, { "OSCILLATOR / SUB", "FILTER / DRIVE", "LEGATO" } },
    { 57, 57, { "4 FM OPERATORS", "CHAIN / PAIRS", "AMPLITUDE" } },
    { 58, 58, { "SPECTRAL TABLE", "SCAN / WARP", "FILTER" } },
    { 59, 59, { "STRUCK TINES", "PICKUP", "TREMOLO" } },
    { 60, 60, { "9 TONEWHEELS", "PERCUSSION", "ROTARY" } },
    { 62, 62, { "PITCH DROP", "DRIVE / CLICK", "AMPLITUDE" } },
};

// The detector and gain words of a dynamics chain, between INPUT and RETURN.
struct DetectorWords
{
    std::int32_t firstId;
    std::int32_t lastId;
    const char* detector;
    const char* gain;
};

const DetectorWords detectorWords[] = {
    { 2, 5, "DETECTOR", "GAIN" },        { 6, 6, "FAST / SLOW", "TRANSIENT" }, { 7, 7, "HYSTERESIS", "GATE" },
    { 8, 8, "SIBILANCE", "BAND GAIN" }, { 9, 9, "LOOKAHEAD", "LIMIT" },        { 10, 10, "3 BANDS", "COMPRESSION" },
};

// Products whose gain path feeds back: the return line drawn under the chain.
struct ReturnPath
{
    std::int32_t id;
    juce::Point<float> points[4];
};

const ReturnPath returnPaths[] = {
    { 2, { { 330.0f, 211.0f }, { 330.0f, 226.0f }, { 225.0f, 226.0f }, { 225.0f, 211.0f } } },
    { 5, { { 115.0f, 211.0f }, { 115.0f, 226.0f }, { 448.0f, 226.0f }, { 448.0f, 211.0f } } },
};

struct TapeMachine
{
    std::int32_t id;
    float reelRadius;
};

const TapeMachine tapeMachines[] = { { 21, 30.0f }, { 22, 36.0f }, { 36, 30.0f } };

enum class SpaceDetail
{
    none,
    hallColumns,
    shimmerStrokes
};

// A box seen in perspective: the inner wall at (innerX, 167, innerWidth, 44), the corners receding by depth.
struct Space
{
    std::int32_t id;
    float innerX;
    float innerWidth;
    float depth;
    SpaceDetail detail;
    const char* caption;
};

const Space spaces[] = {
    { 31, 116.0f, 314.0f, 28.0f, SpaceDetail::none, "CHAMBER / SPACE ILLUSTRATION" },
    { 34, 133.0f, 280.0f, 45.0f, SpaceDetail::none, "ROOM / SPACE ILLUSTRATION" },
    { 35, 100.0f, 346.0f, 12.0f, SpaceDetail::hallColumns, "HALL / SPACE ILLUSTRATION" },
    { 40, 116.0f, 314.0f, 28.0f, SpaceDetail::shimmerStrokes, "SHIMMER / SPACE ILLUSTRATION" },
};

// Behind the grille, either a horn and rotor or a row of speakers.
struct Grille
{
    std::int32_t id;
    bool hornAndRotor;
    int speakerCount;
    float speakerX[3];
    const char* caption;
};

const Grille grilles[] = {
    { 44, true, 0, {}, "HORN / ROTOR ILLUSTRATION" },
    { 52, false, 3, { 170.0f, 275.0f, 380.0f }, "CABINET / DECORATIVE GRILLE" },
    { 53, false, 2, { 222.5f, 327.5f }, "CABINET / DECORATIVE GRILLE" },
    { 54, false, 1, { 275.0f }, "CABINET / DECORATIVE GRILLE" },
};

template <typename Entry, std::size_t count>
const Entry* findById(const Entry (&entries)[count], std::int32_t catalogId)
{
    for (const auto& entry : entries)
        if (entry.id == catalogId)
            return &entry;
    return nullptr;
}

template <typename Entry, std::size_t count>
const Entry* findInRange(const Entry (&entries)[count], std::int32_t catalogId)
{
    for (const auto& entry : entries)
        if (catalogId >= entry.firstId && catalogId <= entry.lastId)
            return &entry;
    return nullptr;
}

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

void paintSignalArchitecture(juce::Graphics& g, const SignalWords& chain)
{
    useStrokeColour(g);
    const int boxX[] = { 72, 217, 362 };
    for (int box = 0; box < 3; ++box)
    {
        const juce::Rectangle<int> area(boxX[box], 166, 130, 48);
        g.drawRoundedRectangle(area.toFloat(), 3.0f, 1.0f);
        drawCentredText(g, chain.words[box], area, 11.0f);
    }
    g.drawLine(202.0f, 190.0f, 217.0f, 190.0f, 1.0f);
    g.drawLine(347.0f, 190.0f, 362.0f, 190.0f, 1.0f);
}

void paintDetectorChain(juce::Graphics& g, const DetectorWords& chain, std::int32_t catalogId)
{
    const char* words[] = { "INPUT", chain.detector, chain.gain, "RETURN" };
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

    if (const auto* feedback = findById(returnPaths, catalogId))
        strokePolyline(g, feedback->points, 4, 1.0f);
}

void paintTapeReels(juce::Graphics& g, float reelRadius)
{
    paintReel(g, { 155.0f, 185.0f }, reelRadius);
    paintReel(g, { 385.0f, 185.0f }, reelRadius);

    useStrokeColour(g);
    const juce::Point<float> tape[] = { { 155.0f, 215.0f }, { 240.0f, 225.0f }, { 300.0f, 225.0f },
                                        { 385.0f, 215.0f } };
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

void paintSpace(juce::Graphics& g, const Space& space)
{
    useStrokeColour(g);
    g.drawRect(88.0f, 154.0f, 370.0f, 72.0f, 2.0f);
    g.drawRect(space.innerX, 167.0f, space.innerWidth, 44.0f, 1.0f);

    const float d = space.depth;
    g.drawLine(88.0f, 154.0f, 88.0f + d, 167.0f, 1.0f);
    g.drawLine(458.0f, 154.0f, 458.0f - d, 167.0f, 1.0f);
    g.drawLine(88.0f, 226.0f, 88.0f + d, 211.0f, 1.0f);
    g.drawLine(458.0f, 226.0f, 458.0f - d, 211.0f, 1.0f);

    if (space.detail == SpaceDetail::hallColumns)
        for (int x = 120; x <= 420; x += 60)
            g.drawVerticalLine(x, 175.0f, 204.0f);

    if (space.detail == SpaceDetail::shimmerStrokes)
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

void paintGrille(juce::Graphics& g, const Grille& grille)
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

// Paints the product's drawing and answers its caption.
const char* paintDrawing(juce::Graphics& g, std::int32_t catalogId)
{
    if (const auto* chain = findInRange(detectorWords, catalogId))
    {
        paintDetectorChain(g, *chain, catalogId);
        return "DYNAMICS / DETECTOR ARCHITECTURE";
    }
    if (const auto* machine = findById(tapeMachines, catalogId))
    {
        paintTapeReels(g, machine->reelRadius);
        return "TAPE / DECORATIVE REELS";
    }
    if (catalogId == 23)
    {
        paintCassette(g);
        return "CASSETTE / DECORATIVE TRANSPORT";
    }
    if (const auto* space = findById(spaces, catalogId))
    {
        paintSpace(g, *space);
        return space->caption;
    }
    if (catalogId == 32)
    {
        paintPlate(g);
        return "PLATE / MECHANICAL ILLUSTRATION";
    }
    if (catalogId == 33)
    {
        paintSprings(g);
        return "SPRINGS / MECHANICAL ILLUSTRATION";
    }
    if (const auto* grille = findById(grilles, catalogId))
    {
        paintGrille(g, *grille);
        return grille->caption;
    }
    if (catalogId == 61)
    {
        paintDrumPads(g);
        return "GM VOICE MAP / DECORATIVE PADS";
    }

    const auto* chain = findInRange(signalWords, catalogId);
    paintSignalArchitecture(g, chain != nullptr ? *chain : signalWords[0]);
    return "SIGNAL ARCHITECTURE / ILLUSTRATION";
}
} // namespace

void paintIllustration(juce::Graphics& g, std::int32_t catalogId)
{
    const char* caption = paintDrawing(g, catalogId);
    g.setColour(juce::Colour(captionArgb));
    drawCentredText(g, caption, { 65, 127, 440, 20 }, 10.0f);
}
} // namespace halvohardware
