#pragma once

#include "ColourParameters.h"
#include "Descriptor.h"
#include "DynamicsParameters.h"
#include "InstrumentParameters.h"
#include "TimeParameters.h"
#include "Traits.h"

#include <cstddef>
#include <cstdint>

// The product catalog: one row per product, found by its catalog id. Everything that differs between
// products outside their own engine code is read from here.
namespace duzazederu
{
struct Product
{
    std::int32_t id;
    const char* name;
    const char* tagline;
    std::uint32_t accentColour; // ARGB, alpha in the top byte
    const ParameterDescriptor* parameters;
    std::int32_t parameterCount;
    Traits traits;
};

namespace catalog
{
template <std::size_t N>
constexpr Product row(std::int32_t id, const char* name, const char* tagline, std::uint32_t accent,
                      const ParameterDescriptor (&parameters)[N], Traits traits)
{
    static_assert(N <= maxParameters, "a product has at most 32 parameters");
    return { id, name, tagline, accent, parameters, static_cast<std::int32_t>(N), traits };
}

constexpr Product row(std::int32_t id, const char* name, const char* tagline, std::uint32_t accent, Traits traits)
{
    return { id, name, tagline, accent, nullptr, 0, traits };
}

// Each family's usual traits; a row names only where it differs.
constexpr Traits dynamicsEffect { Family::dynamics };
constexpr Traits compressor = dynamicsEffect.metering(MeterKind::gainReduction).drawing(StripKind::detectorChain);
constexpr Traits equaliser = dynamicsEffect.withEqualiserView().metering(MeterKind::levelReadout);
constexpr Traits colourEffect { Family::colour };
// The colour products that saturate through the linear-phase four-times oversampler delay by its 21 frames.
constexpr std::int32_t oversampledShapingFrames = 21;
constexpr Traits oversampledColour = colourEffect.withLatency(latencyOfSamples(oversampledShapingFrames));
constexpr Traits timeEffect { Family::time };
constexpr Traits reverbOrEcho = timeEffect.ringing();
constexpr Traits instrument = Traits { Family::instrument }.takingNotes().ringing();

namespace p = parameters;

// In id order.
inline constexpr Product products[] = {
    row(2, "Tovrel", "Fast feedback compressor", 0xFF404650u, p::tovrel, compressor),
    row(3, "Quendra", "Linked bus compressor", 0xFFB7BAC0u, p::quendra, compressor),
    row(4, "Marvisk", "Program-dependent variable mu", 0xFFC4AA78u, p::marvisk, compressor),
    row(5, "Zeltane", "Aligned parallel destruction", 0xFFA73732u, p::zeltane, compressor),
    row(6, "Brunact", "Dual-envelope transient shaping", 0xFFB7BAC0u, p::brunact, compressor),
    row(7, "Olvidra", "Hysteretic gate and expander", 0xFF414E45u, p::olvidra, compressor),
    row(8, "Pestrel", "Split-band sibilance control", 0xFFE7DDC8u, p::pestrel, compressor),
    row(9, "Yrvane", "Lookahead sample-peak limiter", 0xFF30333Au, p::yrvane,
        compressor.withLatency(latencyOfSecondsRoundedUp(0.01))),
    row(10, "Skelda", "Complementary three-band compression", 0xFFB7BAC0u, p::skelda, compressor),
    row(11, "Dorbisk", "Interacting passive-style curves", 0xFFB8794Bu, p::dorbisk, equaliser),
    row(12, "Lumvex", "Console channel equalizer", 0xFFB7BAC0u, p::lumvex, equaliser),
    row(13, "Harnoda", "Variable-turnover high shelf", 0xFFDBCCA0u, p::harnoda, equaliser),
    row(14, "Vintrel", "Resonant bass foundation", 0xFF485C72u, p::vintrel, equaliser),
    row(15, "Ozrine", "Six independent gain bands", 0xFFB7BAC0u, p::ozrine, equaliser),
    row(16, "Carvolt", "Twelve proportional-Q bands", 0xFF34373Du, p::carvolt, equaliser),
    row(17, "Nirvel", "Four independently detected dynamic bells", 0xFFB7BAC0u, p::nirvel,
        equaliser.metering(MeterKind::levelAndReductionReadout)),
    row(18, "Pelmarq", "Normalized mid/side shelves", 0xFFB7BAC0u, p::pelmarq, equaliser),
    row(19, "Wendrask", "2x nonlinear four-pole ladder", 0xFF4B443Cu, p::wendrask, dynamicsEffect),
    row(20, "Jorlex", "Morphing parallel vowel resonators", 0xFFD9C99Du, p::jorlex, dynamicsEffect),
    row(21, "Sombrik", "MULTITRACK TAPE COLOUR", 0xFF626C51u, p::sombrik,
        colourEffect.withLatency(latencyOfSecondsTruncated(0.004)).drawing(StripKind::tapeReels)),
    row(22, "Ethvane", "MASTER TAPE PROCESSOR", 0xFFADB2AEu, p::ethvane,
        oversampledColour.drawing(StripKind::tapeReels)),
    row(23, "Mirkol", "CASSETTE / WOW / FLUTTER", 0xFF383D42u, p::mirkol,
        colourEffect.withLatency(latencyOfSecondsTruncated(0.004)).drawing(StripKind::cassette)),
    row(24, "Drestan", "ASYMMETRIC TUBE-STYLE COLOUR", 0xFFBB9862u, p::drestan, oversampledColour),
    row(25, "Quilbar", "FREQUENCY-DEPENDENT SATURATION", 0xFF647889u, p::quilbar, oversampledColour),
    row(26, "Vospra", "PRE-EMPHASIS CONSOLE COLOUR", 0xFF8B8F8Bu, p::vospra, oversampledColour),
    row(27, "Helmiro", "DIODE-STYLE CLIPPER", 0xFFA79752u, p::helmiro, oversampledColour),
    row(28, "Tarvesk", "CASCADED TARVESK", 0xFF3C4140u, p::tarvesk, oversampledColour),
    row(29, "Ulbrana", "SYMMETRIC WAVEFOLD ENGINE", 0xFFA66B43u, p::ulbrana, oversampledColour),
    row(30, "Zorvida", "DIGITAL DEGRADATION", 0xFFC0B7A1u, p::zorvida, colourEffect),
    row(31, "Aldrune", "Diffused eight-line chamber", 0xFFBBA06Au, p::aldrune, reverbOrEcho.drawing(StripKind::space)),
    row(32, "Brevisk", "Cross-coupled all-pass plate", 0xFFB6BBBEu, p::brevisk, reverbOrEcho.drawing(StripKind::plate)),
    row(33, "Corvane", "Three dispersive waveguides", 0xFFB8AB8Au, p::corvane,
        reverbOrEcho.drawing(StripKind::springs)),
    row(34, "Delvaro", "Image taps and short scattering tank", 0xFF727C7Bu, p::delvaro,
        reverbOrEcho.drawing(StripKind::space)),
    row(35, "Estrova", "Modulated comb bank and diffusion", 0xFF4E695Fu, p::estrova,
        reverbOrEcho.drawing(StripKind::space)),
    row(36, "Fandriel", "Saturating tape echo", 0xFF73734Du, p::fandriel, reverbOrEcho.drawing(StripKind::tapeReels)),
    row(37, "Glosvar", "Clocked bucket approximation", 0xFFC6BDA3u, p::glosvar, reverbOrEcho),
    row(38, "Veskaro", "Free-time crossed stereo echo", 0xFF445C77u, p::veskaro, reverbOrEcho),
    row(39, "Jendrel", "Four independently placed taps", 0xFF777D81u, p::jendrel, reverbOrEcho),
    row(40, "Kolvina", "Pitch-fed scattering reverb", 0xFF9EB8C9u, p::kolvina, reverbOrEcho.drawing(StripKind::space)),
    row(41, "Lutheva", "Six fractional-delay voices", 0xFFB7A77Fu, p::lutheva, timeEffect),
    row(42, "Morvast", "Latency-compensated through-zero flange", 0xFF44494Eu, p::morvast,
        timeEffect.withLatency(latencyOfSecondsRoundedUp(0.012))),
    row(43, "Nalvira", "Variable two-to-twelve-stage phaser", 0xFF75637Fu, p::nalvira, timeEffect),
    row(44, "Orlesk", "Accelerating split-band rotor", 0xFFA78D61u, p::orlesk, timeEffect.drawing(StripKind::grille)),
    row(45, "Pravena", "Harmonic-shaped tremolo and pan", 0xFFB8AA8Au, p::pravena, timeEffect),
    row(46, "Quorvel", "Mid-side width and bass fold", 0xFFA5AFB4u, p::quorvel, timeEffect),
    row(47, "Rindava", "Opposed micro-pitch voices", 0xFF515B65u, p::rindava, timeEffect),
    row(48, "Solvirk", "Hilbert sideband and ring modulation", 0xFF6D7977u, p::solvirk,
        timeEffect.withLatency(latencyOfSamples(64))),
    row(49, "Ilvarno", "PRESENCE / CLARITY / WEIGHT", 0xFFBBA579u, p::ilvarno, colourEffect),
    row(50, "Ruvesta", "MONOPHONIC PITCH CORRECTION", 0xFF6B7885u, p::ruvesta,
        colourEffect.withLatency(latencyOfSecondsTruncated(0.03))),
    row(51, "Balquid", "KEY-AWARE DUAL HARMONY", 0xFFC8BEA5u, p::balquid,
        colourEffect.withLatency(latencyOfSecondsTruncated(0.03))),
    row(52, "Torvenn", "THREE-STAGE GUITAR PREAMP", 0xFF685241u, p::torvenn,
        oversampledColour.drawing(StripKind::grille)),
    row(53, "Kesmira", "CABINET IR / EARLY REFLECTIONS", 0xFF7B603Du, p::kesmira,
        colourEffect.withCabinetResponse().drawing(StripKind::grille)),
    row(54, "Pimvaro", "BASS PREAMP AND DRIVE", 0xFF414748u, p::pimvaro, oversampledColour.drawing(StripKind::grille)),
    row(55, "Tamrask", "Polyphonic dual oscillator subtractive", 0xFFB48A51u, p::tamrask, instrument),
    row(56, "Ulvenna", "Legato lead and bass circuit", 0xFFD9C99Bu, p::ulvenna, instrument),
    row(57, "Varnisk", "Four operator, 2x sampled FM graph", 0xFF718E9Du, p::varnisk, instrument),
    row(58, "Wistrel", "Original spectral tables with mip interpolation", 0xFF7DB7C7u, p::wistrel, instrument),
    row(59, "Xandrio", "Struck tine modes and velocity FM", 0xFFC9B98Eu, p::xandrio, instrument),
    row(60, "Yelvard", "Coherent tonewheels and nine drawbars", 0xFFA77C4Du, p::yelvard, instrument),
    row(61, "Zenvask", "GM kick, snare, clap, hats, toms and metal", 0xFFC87843u, p::zenvask,
        instrument.drawing(StripKind::drumPads)),
    row(62, "Abrivo", "Pitch-drop bass with legato glide", 0xFFDC884Au, p::abrivo, instrument),
};

// What each family's builder answers for an id it does not know. Only the dynamics and instrument ones reach
// the plug-in: ids below the catalog's first product run as dynamics, ids above its last as instruments.
inline constexpr Product dynamicsFallback =
    row(0, "Dynamics / EQ", "Unsupported catalog ID: bypass", 0xFFB7BAC0u, dynamicsEffect);
inline constexpr Product colourFallback = row(0, "Unknown", "UNSUPPORTED", 0xFF414748u, p::unknownColour, colourEffect);
inline constexpr Product timeFallback =
    row(0, "Time / Space", "Unsupported ID", 0xFF9BADAFu, p::unknownTime, timeEffect);
inline constexpr Product instrumentFallback =
    row(0, "Unknown Instrument", "Unsupported instrument", 0xFF777777u, instrument);

constexpr bool sameText(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}
} // namespace catalog

// The row of a catalog id, or null when the id names no product.
constexpr const Product* findProduct(std::int32_t catalogId)
{
    for (const Product& product : catalog::products)
        if (product.id == catalogId)
            return &product;
    return nullptr;
}

// The row of a catalog id, or for an unknown id the fallback of the family the id falls to.
constexpr const Product& productOf(std::int32_t catalogId)
{
    if (const Product* product = findProduct(catalogId))
        return *product;
    return catalogId < catalog::products[0].id ? catalog::dynamicsFallback : catalog::instrumentFallback;
}

constexpr const Traits& traitsOf(std::int32_t catalogId)
{
    return productOf(catalogId).traits;
}

constexpr Family familyOf(std::int32_t catalogId)
{
    return traitsOf(catalogId).family;
}

// Whether a product's parameter ids are exactly these, in this order: how a product's named slots are
// checked against its row when it is compiled.
template <std::size_t N>
constexpr bool hasParameters(std::int32_t catalogId, const char* const (&ids)[N])
{
    const Product* product = findProduct(catalogId);
    if (product == nullptr || product->parameterCount != static_cast<std::int32_t>(N))
        return false;
    for (std::size_t i = 0; i < N; ++i)
        if (!catalog::sameText(product->parameters[i].id, ids[i]))
            return false;
    return true;
}

// The slot of the parameter with this id in a record, or -1 where it has none.
std::int32_t parameterSlot(const ProductDescriptor& descriptor, const char* id);

// Each builder fills a zeroed record from its own family's row of the id, and from its fallback for
// any other id.
ProductDescriptor buildDynamicsDescriptor(std::int32_t catalogId);
ProductDescriptor buildColourDescriptor(std::int32_t catalogId);
ProductDescriptor buildTimeDescriptor(std::int32_t catalogId);
ProductDescriptor buildInstrumentDescriptor(std::int32_t catalogId);

// The builder of the id's family.
ProductDescriptor buildProductDescriptor(std::int32_t catalogId);

const char* familyName(Family family);
} // namespace duzazederu
