#pragma once

#include <cstdint>
#include <initializer_list>

namespace halvohardware
{
// One titled panel of a faceplate: where it sits, its columns and the descriptor positions it holds.
struct SectionPlan
{
    const char* title;
    int x;
    int y;
    int width;
    int columns;
    int parameterCount;
    std::int8_t parameters[9];
};

// A box seen in perspective for the reverbs' spaces: the inner wall at (innerX, 167, innerWidth, 44), the
// corners receding by depth, with columns or shimmer strokes for some.
struct SpaceShape
{
    enum class Detail
    {
        none,
        hallColumns,
        shimmerStrokes
    };

    float innerX;
    float innerWidth;
    float depth;
    Detail detail;
    const char* caption;
};

// Behind a grille, either a horn and rotor or a row of up to three speakers.
struct GrilleShape
{
    bool hornAndRotor;
    int speakerCount;
    float speakerX[3];
    const char* caption;
};

// What the drawing in a product's display strip needs besides its kind, which the catalog names: the words of
// a signal chain (three boxes) or of a detector chain (its detector and gain boxes) with, where the gain path
// feeds back, the return line's four points; the radius of tape reels; a space; a grille.
struct Drawing
{
    const char* words[3];
    bool hasReturnPath;
    float returnPath[8];
    float reelRadius;
    SpaceShape space;
    GrilleShape grille;
};

constexpr Drawing noDrawing {};

constexpr Drawing signalChain(const char* left, const char* middle, const char* right)
{
    return { { left, middle, right }, false, {}, 0.0f, {}, {} };
}

constexpr Drawing detectorChain(const char* detector, const char* gain)
{
    return { { detector, gain, nullptr }, false, {}, 0.0f, {}, {} };
}

// x0, y0, x1, y1, ... of the return line under the chain.
constexpr Drawing detectorChainWithReturn(const char* detector, const char* gain, std::initializer_list<float> points)
{
    Drawing d = detectorChain(detector, gain);
    d.hasReturnPath = true;
    int i = 0;
    for (const float v : points)
        d.returnPath[i++] = v;
    return d;
}

constexpr Drawing tapeReels(float radius)
{
    return { {}, false, {}, radius, {}, {} };
}

constexpr Drawing space(SpaceShape shape)
{
    return { {}, false, {}, 0.0f, shape, {} };
}

constexpr Drawing grille(GrilleShape shape)
{
    return { {}, false, {}, 0.0f, {}, shape };
}

// How a product's controls look beyond its sections: which parameters are vertical faders (bit p for
// descriptor position p; all others are knobs), wooden side rails in place of metal ones, and how many of the
// first sections carry a marker strip (one per tap or operator).
struct ControlStyle
{
    std::uint32_t faders;
    bool woodRails;
    int markedSections;
};

constexpr ControlStyle knobs {};

constexpr ControlStyle fadersFrom(int first, int last)
{
    ControlStyle style {};
    for (int p = first; p <= last; ++p)
        style.faders |= 1u << p;
    return style;
}

constexpr ControlStyle fadersAt(std::initializer_list<int> positions)
{
    ControlStyle style {};
    for (const int p : positions)
        style.faders |= 1u << p;
    return style;
}

// A product's faceplate: its drawing, its controls' style and its sections.
struct FaceplatePlan
{
    std::int32_t catalogId;
    Drawing drawing;
    ControlStyle controls;
    int sectionCount;
    SectionPlan sections[6];
};

// The plan of a catalog product; nothing for an id that names none.
const FaceplatePlan* faceplatePlan(std::int32_t catalogId);

// Whether the parameter at a descriptor position is a vertical fader.
bool isFader(const FaceplatePlan* plan, int position);
} // namespace halvohardware
