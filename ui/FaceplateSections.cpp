#include "FaceplateSections.h"

namespace halvohardware
{
namespace
{
constexpr SpaceShape chamber { 116.0f, 314.0f, 28.0f, SpaceShape::Detail::none, "CHAMBER / SPACE ILLUSTRATION" };
constexpr SpaceShape room { 133.0f, 280.0f, 45.0f, SpaceShape::Detail::none, "ROOM / SPACE ILLUSTRATION" };
constexpr SpaceShape hall { 100.0f, 346.0f, 12.0f, SpaceShape::Detail::hallColumns, "HALL / SPACE ILLUSTRATION" };
constexpr SpaceShape shimmer { 116.0f, 314.0f, 28.0f, SpaceShape::Detail::shimmerStrokes,
                               "SHIMMER / SPACE ILLUSTRATION" };

constexpr GrilleShape hornAndRotor { true, 0, {}, "HORN / ROTOR ILLUSTRATION" };
constexpr GrilleShape threeSpeakers { false, 3, { 170.0f, 275.0f, 380.0f }, "CABINET / DECORATIVE GRILLE" };
constexpr GrilleShape twoSpeakers { false, 2, { 222.5f, 327.5f }, "CABINET / DECORATIVE GRILLE" };
constexpr GrilleShape oneSpeaker { false, 1, { 275.0f }, "CABINET / DECORATIVE GRILLE" };

constexpr ControlStyle woodenCabinet { 0, true, 0 };
constexpr ControlStyle fourMarkedPanels { 0, false, 4 };

// Every product's faceplate, by catalog id: its drawing, its controls' style, and for every section its title,
// its top-left corner, width and columns, and the parameters it holds, row by row.
// clang-format off
constexpr FaceplatePlan plans[] = {
    { 2, detectorChainWithReturn("DETECTOR", "GAIN", { 330.0f, 211.0f, 330.0f, 226.0f, 225.0f, 226.0f, 225.0f, 211.0f }), knobs,
      3, { { "INPUT / IRON", 50, 270, 250, 2, 2, { 0, 5 } },
           { "FEEDBACK TIMING", 315, 270, 420, 3, 3, { 1, 2, 3 } },
           { "OUTPUT / PARALLEL", 750, 270, 300, 2, 2, { 4, 6 } } } }, // Tovrel
    { 3, detectorChain("DETECTOR", "GAIN"), knobs,
      3, { { "DETECTOR", 50, 270, 320, 2, 4, { 0, 4, 1, 5 } },
           { "BUS TIMING", 385, 270, 320, 2, 2, { 2, 3 } },
           { "MAKEUP / BLEND", 720, 270, 330, 2, 2, { 6, 7 } } } }, // Quendra
    { 4, detectorChain("DETECTOR", "GAIN"), knobs,
      3, { { "VALVE INPUT", 50, 270, 300, 2, 4, { 0, 3, 1, 5 } },
           { "PROGRAM TIMING", 365, 350, 360, 2, 2, { 4, 2 } },
           { "RETURN", 740, 270, 310, 2, 2, { 6, 7 } } } }, // Marvisk
    { 5, detectorChainWithReturn("DETECTOR", "GAIN", { 115.0f, 211.0f, 115.0f, 226.0f, 448.0f, 226.0f, 448.0f, 211.0f }), knobs,
      2, { { "CRUSH ENGINE", 50, 270, 540, 3, 3, { 0, 1, 2 } },
           { "PARALLEL RETURN", 605, 350, 445, 3, 3, { 4, 3, 5 } } } }, // Zeltane
    { 6, detectorChain("FAST / SLOW", "TRANSIENT"), fadersFrom(0, 1),
      3, { { "ATTACK / SUSTAIN", 50, 270, 370, 2, 2, { 0, 1 } },
           { "ENVELOPE DETECTION", 435, 320, 330, 2, 2, { 2, 3 } },
           { "RETURN", 780, 370, 270, 2, 2, { 4, 5 } } } }, // Brunact
    { 7, detectorChain("HYSTERESIS", "GATE"), knobs,
      3, { { "OPEN / CLOSE", 50, 270, 350, 2, 4, { 0, 5, 1, 6 } },
           { "GATE TIMING", 415, 270, 450, 3, 3, { 4, 2, 3 } },
           { "BLEND", 880, 270, 170, 1, 1, { 7 } } } }, // Olvidra
    { 8, detectorChain("SIBILANCE", "BAND GAIN"), knobs,
      2, { { "SIBILANCE BAND", 50, 270, 420, 3, 3, { 0, 4, 3 } },
           { "ATTENUATION", 485, 270, 365, 2, 4, { 1, 2, 5, 6 } } } }, // Pestrel
    { 9, detectorChain("LOOKAHEAD", "LIMIT"), fadersAt({ 0, 3 }),
      3, { { "INPUT / CEILING", 50, 270, 340, 2, 2, { 3, 0 } },
           { "LOOKAHEAD", 405, 270, 200, 1, 1, { 1 } },
           { "RECOVERY / MIX", 620, 340, 430, 2, 2, { 2, 4 } } } }, // Yrvane
    { 10, detectorChain("3 BANDS", "COMPRESSION"), fadersFrom(2, 4),
      3, { { "CROSSOVERS", 50, 270, 280, 2, 2, { 0, 1 } },
           { "LOW / MID / HIGH THRESHOLDS", 345, 270, 420, 3, 3, { 2, 3, 4 } },
           { "LINKED RESPONSE", 780, 270, 270, 2, 3, { 5, 6, 7 } } } }, // Skelda
    { 11, noDrawing, knobs,
      3, { { "LOW BOOST / CUT", 50, 400, 360, 3, 3, { 0, 1, 2 } },
           { "HIGH BOOST / CUT", 425, 400, 450, 3, 4, { 3, 4, 5, 6 } },
           { "TRIM", 890, 400, 160, 1, 1, { 7 } } } }, // Dorbisk
    { 12, noDrawing, knobs,
      3, { { "LOW END", 50, 400, 260, 2, 2, { 0, 1 } },
           { "MID BELL", 325, 400, 420, 3, 3, { 2, 3, 4 } },
           { "HIGH / RETURN", 760, 400, 290, 2, 3, { 5, 6, 7 } } } }, // Lumvex
    { 13, noDrawing, knobs,
      3, { { "SHELF TURNOVER", 50, 400, 420, 2, 2, { 0, 2 } },
           { "AIR GAIN", 485, 400, 220, 1, 1, { 1 } },
           { "OUTPUT / MIX", 720, 400, 330, 2, 2, { 3, 4 } } } }, // Harnoda
    { 14, noDrawing, knobs,
      3, { { "SUBSONIC / RESONANCE", 50, 400, 330, 2, 2, { 0, 3 } },
           { "FOUNDATION", 395, 440, 330, 2, 2, { 1, 2 } },
           { "RETURN", 740, 400, 310, 2, 2, { 4, 5 } } } }, // Vintrel
    { 15, noDrawing, fadersFrom(0, 5),
      2, { { "SIX GAIN BANDS", 50, 400, 760, 6, 6, { 0, 1, 2, 3, 4, 5 } },
           { "BAND GEOMETRY", 825, 400, 225, 1, 2, { 6, 7 } } } }, // Ozrine
    { 16, noDrawing, fadersFrom(0, 12),
      3, { { "LOW OCTAVES", 50, 400, 490, 6, 6, { 0, 1, 2, 3, 4, 5 } },
           { "HIGH OCTAVES", 555, 400, 495, 6, 6, { 6, 7, 8, 9, 10, 11 } },
           { "MASTER GAIN", 430, 600, 240, 1, 1, { 12 } } } }, // Carvolt
    { 17, noDrawing, fadersFrom(0, 3),
      2, { { "FOUR DYNAMIC RANGES", 50, 400, 560, 4, 4, { 0, 1, 2, 3 } },
           { "BELL DETECTION", 625, 400, 425, 2, 4, { 4, 5, 6, 7 } } } }, // Nirvel
    { 18, noDrawing, knobs,
      4, { { "MID SHELVES", 50, 400, 240, 2, 2, { 0, 1 } },
           { "SIDE SHELVES", 305, 400, 240, 2, 2, { 2, 3 } },
           { "TURNOVERS", 560, 400, 240, 2, 2, { 4, 5 } },
           { "RETURN", 815, 400, 235, 2, 2, { 6, 7 } } } }, // Pelmarq
    { 19, signalChain("DRIVE", "4-POLE LADDER", "ENVELOPE FOLLOW"), knobs,
      3, { { "LADDER CORE", 50, 270, 470, 3, 3, { 2, 0, 1 } },
           { "ENVELOPE FOLLOWER", 535, 340, 270, 2, 2, { 3, 4 } },
           { "RETURN", 820, 270, 230, 2, 2, { 5, 6 } } } }, // Wendrask
    { 20, signalChain("VOWEL MORPH", "3 RESONATORS", "MOTION"), knobs,
      3, { { "VOWEL / MORPH", 50, 270, 280, 2, 2, { 0, 1 } },
           { "MOTION", 345, 345, 280, 2, 2, { 2, 3 } },
           { "RESONATORS / RETURN", 640, 270, 410, 2, 4, { 4, 5, 6, 7 } } } }, // Jorlex
    { 21, tapeReels(30.0f), knobs,
      3, { { "RECORD / TRANSPORT", 50, 270, 420, 3, 3, { 0, 1, 2 } },
           { "TAPE CHARACTER", 485, 335, 280, 2, 2, { 3, 4 } },
           { "REPRO RETURN", 780, 270, 270, 2, 2, { 5, 6 } } } }, // Sombrik
    { 22, tapeReels(36.0f), knobs,
      3, { { "MASTER RECORD", 50, 270, 290, 2, 2, { 0, 3 } },
           { "HEAD / HIGH TRIM", 355, 270, 380, 2, 2, { 1, 2 } },
           { "MASTER RETURN", 750, 350, 300, 2, 2, { 4, 5 } } } }, // Ethvane
    { 23, noDrawing, knobs,
      3, { { "CASSETTE CONDITION", 50, 270, 440, 3, 3, { 1, 2, 3 } },
           { "RECORD / BANDWIDTH", 505, 330, 300, 2, 2, { 0, 4 } },
           { "PLAYBACK", 820, 270, 230, 2, 2, { 5, 6 } } } }, // Mirkol
    { 24, signalChain("DRIVE", "ASYMMETRY", "TONE"), knobs,
      3, { { "VALVE DRIVE", 50, 270, 250, 1, 1, { 0 } },
           { "BIAS / TONE", 315, 355, 400, 2, 2, { 1, 2 } },
           { "RETURN", 730, 270, 320, 2, 2, { 3, 4 } } } }, // Drestan
    { 25, signalChain("LOW EMPHASIS", "SATURATION", "DAMPING"), knobs,
      3, { { "CORE EXCITATION", 50, 340, 330, 2, 2, { 0, 1 } },
           { "HF DAMPING", 395, 270, 260, 1, 1, { 2 } },
           { "OUTPUT / MIX", 670, 340, 380, 2, 2, { 3, 4 } } } }, // Quilbar
    { 26, signalChain("PRE-EMPHASIS", "DRIVE", "OUTPUT"), knobs,
      3, { { "INPUT / EMPHASIS", 50, 270, 400, 2, 2, { 0, 1 } },
           { "VOSPRA", 465, 270, 180, 1, 1, { 2 } },
           { "BUS RETURN", 660, 270, 390, 2, 2, { 3, 4 } } } }, // Vospra
    { 27, signalChain("DRIVE", "DIODE SHAPING", "TONE"), knobs,
      3, { { "DIODE PAIR", 50, 270, 480, 2, 2, { 0, 1 } },
           { "TONE", 545, 335, 200, 1, 1, { 2 } },
           { "CLIPPER RETURN", 760, 270, 290, 2, 2, { 3, 4 } } } }, // Helmiro
    { 28, signalChain("BIAS", "CASCADED FUZZ", "TONE"), knobs,
      3, { { "FUZZ / BIAS", 50, 270, 360, 1, 2, { 0, 1 } },
           { "TONE SHAPING", 425, 350, 260, 1, 1, { 2 } },
           { "RETURN", 700, 270, 350, 2, 2, { 3, 4 } } } }, // Tarvesk
    { 29, signalChain("OFFSET", "FOLD / SYMMETRY", "OUTPUT"), knobs,
      3, { { "FOLD DEPTH", 50, 270, 300, 1, 1, { 0 } },
           { "SYMMETRY / OFFSET", 365, 270, 420, 2, 2, { 1, 2 } },
           { "RETURN", 800, 370, 250, 2, 2, { 3, 4 } } } }, // Ulbrana
    { 30, signalChain("SAMPLE CLOCK", "QUANTIZATION", "FILTER"), knobs,
      3, { { "QUANTIZATION", 50, 270, 250, 1, 1, { 0 } },
           { "SAMPLE CLOCK", 315, 270, 400, 2, 2, { 1, 2 } },
           { "FILTER / RETURN", 730, 270, 320, 2, 3, { 3, 4, 5 } } } }, // Zorvida
    { 31, space(chamber), knobs,
      3, { { "CHAMBER GEOMETRY", 50, 270, 320, 2, 2, { 0, 4 } },
           { "ARRIVAL / TAIL", 385, 270, 400, 3, 3, { 2, 1, 3 } },
           { "STEREO RETURN", 800, 330, 250, 2, 2, { 5, 6 } } } }, // Aldrune
    { 32, noDrawing, knobs,
      3, { { "PLATE EXCITATION", 50, 270, 300, 2, 2, { 2, 1 } },
           { "PLATE TAIL", 365, 350, 420, 3, 3, { 0, 3, 4 } },
           { "RETURN", 800, 270, 250, 2, 2, { 5, 6 } } } }, // Brevisk
    { 33, noDrawing, knobs,
      3, { { "SPRING ASSEMBLY", 50, 270, 490, 3, 3, { 0, 3, 4 } },
           { "DECAY / TONE", 555, 270, 250, 2, 2, { 1, 2 } },
           { "RETURN", 820, 350, 230, 2, 2, { 5, 6 } } } }, // Corvane
    { 34, space(room), knobs,
      3, { { "ROOM ARRIVAL", 50, 270, 320, 2, 2, { 0, 4 } },
           { "EARLY / LATE FIELD", 385, 270, 420, 3, 3, { 1, 3, 2 } },
           { "RETURN", 820, 270, 230, 2, 2, { 5, 6 } } } }, // Delvaro
    { 35, space(hall), knobs,
      3, { { "HALL SCALE", 50, 270, 250, 1, 1, { 0 } },
           { "DIFFUSE TAIL", 315, 270, 470, 3, 4, { 1, 2, 4, 5 } },
           { "STEREO RETURN", 800, 270, 250, 2, 2, { 3, 6 } } } }, // Estrova
    { 36, tapeReels(30.0f), knobs,
      3, { { "ECHO LOOP", 50, 270, 300, 2, 2, { 0, 1 } },
           { "TAPE PATH", 365, 270, 430, 3, 3, { 2, 4, 3 } },
           { "RETURN", 810, 370, 240, 2, 2, { 5, 6 } } } }, // Fandriel
    { 37, signalChain("CLOCK", "BUCKET DELAY", "FEEDBACK"), knobs,
      3, { { "BUCKET CLOCK", 50, 270, 450, 3, 3, { 0, 2, 4 } },
           { "REGENERATION", 515, 350, 290, 2, 2, { 1, 3 } },
           { "RETURN", 820, 270, 230, 2, 2, { 5, 6 } } } }, // Glosvar
    { 38, signalChain("LEFT TIME", "CROSSFEED", "RIGHT TIME"), knobs,
      4, { { "LEFT DELAY", 50, 270, 220, 1, 1, { 0 } },
           { "CROSSED FEEDBACK", 285, 330, 310, 2, 2, { 2, 3 } },
           { "RIGHT DELAY", 610, 270, 220, 1, 1, { 1 } },
           { "TONE / RETURN", 845, 270, 205, 1, 3, { 4, 5, 6 } } } }, // Veskaro
    { 39, signalChain("4 TAP POSITIONS", "GAIN / PAN", "FEEDBACK"), fourMarkedPanels,
      5, { { "TAP 1", 50, 270, 190, 1, 3, { 0, 1, 2 } },
           { "TAP 2", 252, 270, 190, 1, 3, { 3, 4, 5 } },
           { "TAP 3", 454, 270, 190, 1, 3, { 6, 7, 8 } },
           { "TAP 4", 656, 270, 190, 1, 3, { 9, 10, 11 } },
           { "LOOP / RETURN", 858, 270, 192, 1, 3, { 12, 13, 14 } } } }, // Jendrel
    { 40, space(shimmer), knobs,
      3, { { "PITCH FEEDBACK", 50, 270, 360, 2, 2, { 0, 2 } },
           { "SCATTERING SPACE", 425, 270, 380, 3, 3, { 4, 1, 3 } },
           { "RETURN", 820, 320, 230, 2, 2, { 5, 6 } } } }, // Kolvina
    { 41, signalChain("MODULATION", "6 DELAY VOICES", "STEREO SUM"), knobs,
      3, { { "VOICE BANK", 50, 270, 370, 2, 2, { 2, 4 } },
           { "MODULATION", 435, 330, 320, 2, 2, { 0, 1 } },
           { "ENSEMBLE RETURN", 770, 270, 280, 2, 2, { 3, 5 } } } }, // Lutheva
    { 42, signalChain("OFFSET", "ZERO CROSSING", "WET POLARITY"), knobs,
      3, { { "ZERO CROSSING", 50, 270, 390, 3, 3, { 0, 3, 5 } },
           { "SWEEP / FEEDBACK", 455, 270, 400, 3, 3, { 4, 1, 2 } },
           { "MIX", 870, 360, 180, 1, 1, { 6 } } } }, // Morvast
    { 43, signalChain("SWEEP", "ALL-PASS STAGES", "REGENERATION"), knobs,
      3, { { "ALL-PASS BANK", 50, 270, 330, 2, 2, { 0, 4 } },
           { "SWEEP", 395, 270, 270, 2, 2, { 1, 2 } },
           { "REGEN / STEREO", 680, 330, 370, 3, 3, { 3, 5, 6 } } } }, // Nalvira
    { 44, grille(hornAndRotor), woodenCabinet,
      3, { { "MOTOR", 50, 270, 280, 2, 2, { 0, 1 } },
           { "HORN / BASS ROTOR", 345, 340, 430, 3, 3, { 2, 4, 3 } },
           { "DRIVE / MIX", 790, 270, 260, 2, 2, { 5, 6 } } } }, // Orlesk
    { 45, signalChain("RATE / SHAPE", "AMPLITUDE", "STEREO PHASE"), knobs,
      3, { { "MOTION SHAPE", 50, 270, 450, 3, 3, { 0, 1, 2 } },
           { "STEREO MOTION", 515, 270, 300, 2, 2, { 3, 4 } },
           { "RETURN", 830, 320, 220, 1, 1, { 5 } } } }, // Pravena
    { 46, signalChain("MID / SIDE", "BASS FOLD", "BALANCE"), knobs,
      3, { { "MID / SIDE", 50, 270, 340, 2, 2, { 0, 3 } },
           { "BASS FOLD", 405, 360, 300, 2, 2, { 1, 2 } },
           { "OUTPUT / MIX", 720, 270, 330, 2, 2, { 4, 5 } } } }, // Quorvel
    { 47, signalChain("MICRO PITCH", "GRAIN WINDOW", "VOICE IMAGE"), knobs,
      3, { { "MICRO PITCH", 50, 270, 330, 2, 2, { 0, 1 } },
           { "GRAIN WINDOW", 395, 330, 230, 1, 1, { 3 } },
           { "VOICE IMAGE", 640, 270, 410, 3, 3, { 2, 4, 5 } } } }, // Rindava
    { 48, signalChain("HILBERT PAIR", "SIDEBAND / RING", "STEREO OFFSET"), knobs,
      3, { { "SIDEBAND TUNING", 50, 270, 440, 3, 3, { 0, 1, 3 } },
           { "RING BLEND", 505, 360, 230, 1, 1, { 2 } },
           { "RETURN", 750, 270, 300, 2, 2, { 4, 5 } } } }, // Solvirk
    { 49, signalChain("FRONT", "CLARITY", "WEIGHT"), knobs,
      4, { { "FRONT", 50, 270, 210, 1, 1, { 0 } },
           { "CLARITY", 275, 315, 210, 1, 1, { 1 } },
           { "WEIGHT / BODY", 500, 360, 280, 2, 2, { 2, 3 } },
           { "RETURN", 795, 270, 255, 2, 2, { 4, 5 } } } }, // Ilvarno
    { 50, signalChain("KEY / SCALE", "RETUNE", "AMOUNT"), knobs,
      3, { { "TONAL TARGET", 50, 270, 460, 2, 2, { 0, 1 } },
           { "CORRECTION", 525, 345, 280, 2, 2, { 2, 3 } },
           { "RETURN", 820, 270, 230, 2, 2, { 4, 5 } } } }, // Ruvesta
    { 51, signalChain("KEY / SCALE", "DUAL HARMONY", "SPREAD"), knobs,
      3, { { "TONAL TARGET", 50, 270, 340, 1, 2, { 0, 1 } },
           { "HARMONY VOICES", 405, 270, 400, 2, 2, { 2, 3 } },
           { "IMAGE / RETURN", 820, 270, 230, 1, 3, { 4, 5, 6 } } } }, // Balquid
    { 52, grille(threeSpeakers), knobs,
      3, { { "PREAMP GAIN", 50, 270, 180, 1, 1, { 0 } },
           { "TONE STACK", 245, 270, 420, 3, 3, { 1, 2, 3 } },
           { "POWER / RETURN", 680, 340, 370, 3, 3, { 4, 5, 6 } } } }, // Torvenn
    { 53, grille(twoSpeakers), knobs,
      3, { { "CABINET BAND LIMITS", 50, 270, 380, 2, 2, { 0, 1 } },
           { "ROOM REFLECTIONS", 445, 360, 260, 1, 1, { 2 } },
           { "RETURN", 720, 270, 330, 2, 2, { 3, 4 } } } }, // Kesmira
    { 54, grille(oneSpeaker), knobs,
      3, { { "BASS DRIVE", 50, 330, 260, 1, 1, { 0 } },
           { "THREE-BAND TONE", 325, 270, 440, 3, 3, { 1, 2, 3 } },
           { "RETURN", 780, 330, 270, 2, 2, { 4, 5 } } } }, // Pimvaro
    { 55, signalChain("DUAL OSCILLATOR", "LADDER FILTER", "AMPLITUDE"), knobs,
      4, { { "DUAL OSCILLATOR", 50, 270, 360, 3, 3, { 5, 6, 7 } },
           { "LADDER / KEY", 425, 270, 360, 2, 4, { 8, 9, 10, 11 } },
           { "VIBRATO / IMAGE", 800, 270, 250, 2, 4, { 12, 13, 14, 0 } },
           { "AMPLITUDE ENVELOPE", 50, 620, 735, 4, 4, { 1, 2, 3, 4 } } } }, // Tamrask
    { 56, signalChain("OSCILLATOR / SUB", "FILTER / DRIVE", "LEGATO"), knobs,
      4, { { "OSCILLATOR / SUB", 50, 270, 400, 3, 3, { 5, 6, 7 } },
           { "FILTER", 465, 270, 400, 3, 3, { 8, 9, 10 } },
           { "LEGATO", 880, 270, 170, 1, 2, { 11, 12 } },
           { "AMPLITUDE / OUTPUT", 50, 620, 1000, 5, 5, { 1, 2, 3, 4, 0 } } } }, // Ulvenna
    { 57, signalChain("4 FM OPERATORS", "CHAIN / PAIRS", "AMPLITUDE"), fourMarkedPanels,
      6, { { "OPERATOR 1", 50, 270, 180, 1, 1, { 5 } },
           { "OPERATOR 2", 245, 270, 180, 1, 2, { 6, 9 } },
           { "OPERATOR 3", 440, 270, 180, 1, 2, { 7, 10 } },
           { "OPERATOR 4", 635, 270, 180, 1, 3, { 8, 11, 12 } },
           { "FM STRUCTURE", 830, 270, 220, 1, 3, { 13, 14, 15 } },
           { "AMPLITUDE / OUTPUT", 50, 770, 1000, 5, 5, { 1, 2, 3, 4, 0 } } } }, // Varnisk
    { 58, signalChain("SPECTRAL TABLE", "SCAN / WARP", "FILTER"), knobs,
      4, { { "SPECTRAL TABLE", 50, 270, 430, 3, 3, { 5, 6, 7 } },
           { "SCAN", 495, 270, 270, 2, 2, { 10, 11 } },
           { "FILTER", 780, 270, 270, 2, 2, { 8, 9 } },
           { "AMPLITUDE / OUTPUT", 210, 470, 840, 5, 5, { 1, 2, 3, 4, 0 } } } }, // Wistrel
    { 59, signalChain("STRUCK TINES", "PICKUP", "TREMOLO"), knobs,
      4, { { "TINE MODES", 50, 270, 440, 3, 3, { 5, 6, 7 } },
           { "PICKUP", 505, 335, 200, 1, 1, { 10 } },
           { "TREMOLO", 720, 270, 330, 2, 2, { 8, 9 } },
           { "AMPLITUDE / OUTPUT", 50, 540, 1000, 5, 5, { 1, 2, 3, 4, 0 } } } }, // Xandrio
    { 60, signalChain("9 TONEWHEELS", "PERCUSSION", "ROTARY"), fadersFrom(5, 13),
      4, { { "NINE HARMONIC DRAWBARS", 50, 270, 1000, 9, 9, { 5, 6, 7, 8, 9, 10, 11, 12, 13 } },
           { "PERCUSSION / LEAKAGE", 50, 470, 480, 2, 4, { 14, 15, 16, 17 } },
           { "ROTARY / OUTPUT", 545, 470, 505, 3, 3, { 18, 19, 0 } },
           { "AMPLITUDE ENVELOPE", 545, 670, 505, 4, 4, { 1, 2, 3, 4 } } } }, // Yelvard
    { 61, noDrawing, fadersFrom(7, 12),
      4, { { "KICK / SNARE / CLAP", 50, 270, 490, 3, 3, { 7, 8, 10 } },
           { "HAT / TOM / METAL", 555, 270, 495, 3, 3, { 9, 11, 12 } },
           { "KIT / OUTPUT", 50, 470, 400, 3, 3, { 5, 6, 0 } },
           { "ATTACK / BODY / TAIL", 465, 470, 585, 4, 4, { 1, 2, 3, 4 } } } }, // Zenvask
    { 62, signalChain("PITCH DROP", "DRIVE / CLICK", "AMPLITUDE"), knobs,
      4, { { "PITCH DROP", 50, 270, 430, 3, 3, { 5, 6, 7 } },
           { "GLIDE", 495, 340, 200, 1, 1, { 8 } },
           { "DRIVE / CLICK", 710, 270, 340, 2, 2, { 9, 10 } },
           { "AMPLITUDE / OUTPUT", 50, 540, 840, 5, 5, { 1, 2, 3, 4, 0 } } } }, // Abrivo
};
// clang-format on
} // namespace

const FaceplatePlan* faceplatePlan(std::int32_t catalogId)
{
    for (const FaceplatePlan& plan : plans)
        if (plan.catalogId == catalogId)
            return &plan;
    return nullptr;
}

bool isFader(const FaceplatePlan* plan, int position)
{
    return plan != nullptr && position >= 0 && position < 32 && (plan->controls.faders >> position & 1u) != 0;
}
} // namespace halvohardware
