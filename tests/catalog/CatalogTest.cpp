#include "catalog/Catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace duzazederu;

using Builder = ProductDescriptor (*)(std::int32_t);

std::string text(const char* s)
{
    return s == nullptr ? std::string("<null>") : std::string(s);
}

Builder builderOf(Family family)
{
    switch (family)
    {
        case Family::dynamics: return buildDynamicsDescriptor;
        case Family::colour: return buildColourDescriptor;
        case Family::time: return buildTimeDescriptor;
        case Family::instrument: break;
    }
    return buildInstrumentDescriptor;
}

struct ParameterRow
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
    const char* unit;
};

void expectParameter(const ParameterDescriptor& actual, const ParameterRow& expected)
{
    EXPECT_EQ(text(actual.id), expected.id);
    EXPECT_EQ(text(actual.name), expected.name);
    EXPECT_FLOAT_EQ(actual.minimum, expected.minimum);
    EXPECT_FLOAT_EQ(actual.maximum, expected.maximum);
    EXPECT_FLOAT_EQ(actual.defaultValue, expected.defaultValue);
    EXPECT_EQ(text(actual.unit), expected.unit);
}

// Texts must agree both by content and by address: a descriptor points into constant storage.
void expectSameText(const char* a, const char* b)
{
    EXPECT_EQ(a, b);
    EXPECT_EQ(text(a), text(b));
}

void expectIdentical(const ProductDescriptor& a, const ProductDescriptor& b)
{
    expectSameText(a.name, b.name);
    expectSameText(a.tagline, b.tagline);
    EXPECT_EQ(a.parameterCount, b.parameterCount);
    EXPECT_EQ(a.accentColour, b.accentColour);
    for (int i = 0; i < maxParameters; ++i)
    {
        SCOPED_TRACE("entry " + std::to_string(i));
        const ParameterDescriptor& p = a.parameters[i];
        const ParameterDescriptor& q = b.parameters[i];
        expectSameText(p.id, q.id);
        expectSameText(p.name, q.name);
        EXPECT_EQ(p.minimum, q.minimum);
        EXPECT_EQ(p.maximum, q.maximum);
        EXPECT_EQ(p.defaultValue, q.defaultValue);
        expectSameText(p.unit, q.unit);
    }
}

bool isIdentifierCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isIdentifier(const std::string& id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(), isIdentifierCharacter);
}

const std::set<std::string>& allowedUnits()
{
    static const std::set<std::string> units { "",  "dB",  "Hz",  "s", "ms",  ":1",   "%",    "st",
                                               "Q", "rad", "oct", "x", "deg", "cent", "unit", "ips" };
    return units;
}

// ---------------------------------------------------------------------------------------------
// Every record a builder can hand out: all products and the four fallbacks.

struct Build
{
    const char* label;
    Builder builder;
    std::int32_t id;
};

std::vector<Build> everyRecord()
{
    std::vector<Build> builds;
    for (std::int32_t id = 2; id <= 62; ++id)
        builds.push_back({ "product", buildProductDescriptor, id });
    for (std::int32_t id : { -5, 0, 1, 63, 100 })
        builds.push_back({ "fallback", buildProductDescriptor, id });
    builds.push_back({ "dynamicsForeign", buildDynamicsDescriptor, 38 });
    builds.push_back({ "colourForeign", buildColourDescriptor, 40 });
    builds.push_back({ "timeForeign", buildTimeDescriptor, 20 });
    builds.push_back({ "instrumentForeign", buildInstrumentDescriptor, 2 });
    return builds;
}

// Test names carry the case already; keep gtest from dumping the record's bytes beside them.
void PrintTo(const Build& build, std::ostream* out)
{
    *out << build.label << ' ' << build.id;
}

std::string buildName(const testing::TestParamInfo<Build>& info)
{
    const std::int32_t id = info.param.id;
    return std::string(info.param.label) + (id < 0 ? "_minus" : "_") + std::to_string(id < 0 ? -id : id);
}

class CatalogRecord : public testing::TestWithParam<Build>
{
protected:
    ProductDescriptor build() const { return GetParam().builder(GetParam().id); }
};

TEST_P(CatalogRecord, ParametersAreWellFormed)
{
    const ProductDescriptor d = build();
    ASSERT_NE(d.name, nullptr);
    ASSERT_NE(d.tagline, nullptr);
    EXPECT_FALSE(text(d.name).empty());
    ASSERT_GE(d.parameterCount, 0);
    ASSERT_LE(d.parameterCount, maxParameters);

    std::set<std::string> seen;
    for (int i = 0; i < d.parameterCount; ++i)
    {
        const ParameterDescriptor& p = d.parameters[i];
        SCOPED_TRACE("parameter " + std::to_string(i) + " " + text(p.id));
        ASSERT_NE(p.id, nullptr);
        ASSERT_NE(p.name, nullptr);
        ASSERT_NE(p.unit, nullptr);
        EXPECT_TRUE(isIdentifier(p.id));
        EXPECT_TRUE(seen.insert(p.id).second) << "duplicate id";
        EXPECT_FALSE(text(p.name).empty());
        EXPECT_EQ(allowedUnits().count(p.unit), 1u) << "unit \"" << p.unit << "\"";
        EXPECT_LT(p.minimum, p.maximum);
        EXPECT_LE(p.minimum, p.defaultValue);
        EXPECT_LE(p.defaultValue, p.maximum);
    }
}

TEST_P(CatalogRecord, EntriesFromTheCountOnAreZero)
{
    const ProductDescriptor d = build();
    for (int i = std::max(d.parameterCount, 0); i < maxParameters; ++i)
    {
        SCOPED_TRACE("entry " + std::to_string(i));
        const ParameterDescriptor& p = d.parameters[i];
        EXPECT_EQ(p.id, nullptr);
        EXPECT_EQ(p.name, nullptr);
        EXPECT_EQ(p.unit, nullptr);
        EXPECT_EQ(p.minimum, 0.0f);
        EXPECT_EQ(p.maximum, 0.0f);
        EXPECT_EQ(p.defaultValue, 0.0f);
    }
}

TEST_P(CatalogRecord, RebuildingGivesAnIdenticalRecord)
{
    expectIdentical(build(), build());
}

INSTANTIATE_TEST_SUITE_P(Catalog, CatalogRecord, testing::ValuesIn(everyRecord()), buildName);

// ---------------------------------------------------------------------------------------------
// The product table: names, taglines, family, parameter counts and accent colours.

struct ProductRow
{
    std::int32_t id;
    const char* name;
    const char* tagline;
    Family family;
    std::int32_t parameterCount;
    std::uint32_t accent;
};

constexpr ProductRow productTable[] = {
    { 2, "Tovrel", "Fast feedback compressor", Family::dynamics, 7, 0xFF404650u },
    { 3, "Quendra", "Linked bus compressor", Family::dynamics, 8, 0xFFB7BAC0u },
    { 4, "Marvisk", "Program-dependent variable mu", Family::dynamics, 8, 0xFFC4AA78u },
    { 5, "Zeltane", "Aligned parallel destruction", Family::dynamics, 6, 0xFFA73732u },
    { 6, "Brunact", "Dual-envelope transient shaping", Family::dynamics, 6, 0xFFB7BAC0u },
    { 7, "Olvidra", "Hysteretic gate and expander", Family::dynamics, 8, 0xFF414E45u },
    { 8, "Pestrel", "Split-band sibilance control", Family::dynamics, 7, 0xFFE7DDC8u },
    { 9, "Yrvane", "Lookahead sample-peak limiter", Family::dynamics, 5, 0xFF30333Au },
    { 10, "Skelda", "Complementary three-band compression", Family::dynamics, 8, 0xFFB7BAC0u },
    { 11, "Dorbisk", "Interacting passive-style curves", Family::dynamics, 8, 0xFFB8794Bu },
    { 12, "Lumvex", "Console channel equalizer", Family::dynamics, 8, 0xFFB7BAC0u },
    { 13, "Harnoda", "Variable-turnover high shelf", Family::dynamics, 5, 0xFFDBCCA0u },
    { 14, "Vintrel", "Resonant bass foundation", Family::dynamics, 6, 0xFF485C72u },
    { 15, "Ozrine", "Six independent gain bands", Family::dynamics, 8, 0xFFB7BAC0u },
    { 16, "Carvolt", "Twelve proportional-Q bands", Family::dynamics, 13, 0xFF34373Du },
    { 17, "Nirvel", "Four independently detected dynamic bells", Family::dynamics, 8, 0xFFB7BAC0u },
    { 18, "Pelmarq", "Normalized mid/side shelves", Family::dynamics, 8, 0xFFB7BAC0u },
    { 19, "Wendrask", "2x nonlinear four-pole ladder", Family::dynamics, 7, 0xFF4B443Cu },
    { 20, "Jorlex", "Morphing parallel vowel resonators", Family::dynamics, 8, 0xFFD9C99Du },
    { 21, "Sombrik", "MULTITRACK TAPE COLOUR", Family::colour, 7, 0xFF626C51u },
    { 22, "Ethvane", "MASTER TAPE PROCESSOR", Family::colour, 6, 0xFFADB2AEu },
    { 23, "Mirkol", "CASSETTE / WOW / FLUTTER", Family::colour, 7, 0xFF383D42u },
    { 24, "Drestan", "ASYMMETRIC TUBE-STYLE COLOUR", Family::colour, 5, 0xFFBB9862u },
    { 25, "Quilbar", "FREQUENCY-DEPENDENT SATURATION", Family::colour, 5, 0xFF647889u },
    { 26, "Vospra", "PRE-EMPHASIS CONSOLE COLOUR", Family::colour, 5, 0xFF8B8F8Bu },
    { 27, "Helmiro", "DIODE-STYLE CLIPPER", Family::colour, 5, 0xFFA79752u },
    { 28, "Tarvesk", "CASCADED TARVESK", Family::colour, 5, 0xFF3C4140u },
    { 29, "Ulbrana", "SYMMETRIC WAVEFOLD ENGINE", Family::colour, 5, 0xFFA66B43u },
    { 30, "Zorvida", "DIGITAL DEGRADATION", Family::colour, 6, 0xFFC0B7A1u },
    { 31, "Aldrune", "Diffused eight-line chamber", Family::time, 7, 0xFFBBA06Au },
    { 32, "Brevisk", "Cross-coupled all-pass plate", Family::time, 7, 0xFFB6BBBEu },
    { 33, "Corvane", "Three dispersive waveguides", Family::time, 7, 0xFFB8AB8Au },
    { 34, "Delvaro", "Image taps and short scattering tank", Family::time, 7, 0xFF727C7Bu },
    { 35, "Estrova", "Modulated comb bank and diffusion", Family::time, 7, 0xFF4E695Fu },
    { 36, "Fandriel", "Saturating tape echo", Family::time, 7, 0xFF73734Du },
    { 37, "Glosvar", "Clocked bucket approximation", Family::time, 7, 0xFFC6BDA3u },
    { 38, "Veskaro", "Free-time crossed stereo echo", Family::time, 7, 0xFF445C77u },
    { 39, "Jendrel", "Four independently placed taps", Family::time, 15, 0xFF777D81u },
    { 40, "Kolvina", "Pitch-fed scattering reverb", Family::time, 7, 0xFF9EB8C9u },
    { 41, "Lutheva", "Six fractional-delay voices", Family::time, 6, 0xFFB7A77Fu },
    { 42, "Morvast", "Latency-compensated through-zero flange", Family::time, 7, 0xFF44494Eu },
    { 43, "Nalvira", "Variable two-to-twelve-stage phaser", Family::time, 7, 0xFF75637Fu },
    { 44, "Orlesk", "Accelerating split-band rotor", Family::time, 7, 0xFFA78D61u },
    { 45, "Pravena", "Harmonic-shaped tremolo and pan", Family::time, 6, 0xFFB8AA8Au },
    { 46, "Quorvel", "Mid-side width and bass fold", Family::time, 6, 0xFFA5AFB4u },
    { 47, "Rindava", "Opposed micro-pitch voices", Family::time, 6, 0xFF515B65u },
    { 48, "Solvirk", "Hilbert sideband and ring modulation", Family::time, 6, 0xFF6D7977u },
    { 49, "Ilvarno", "PRESENCE / CLARITY / WEIGHT", Family::colour, 6, 0xFFBBA579u },
    { 50, "Ruvesta", "MONOPHONIC PITCH CORRECTION", Family::colour, 6, 0xFF6B7885u },
    { 51, "Balquid", "KEY-AWARE DUAL HARMONY", Family::colour, 7, 0xFFC8BEA5u },
    { 52, "Torvenn", "THREE-STAGE GUITAR PREAMP", Family::colour, 7, 0xFF685241u },
    { 53, "Kesmira", "CABINET IR / EARLY REFLECTIONS", Family::colour, 5, 0xFF7B603Du },
    { 54, "Pimvaro", "BASS PREAMP AND DRIVE", Family::colour, 6, 0xFF414748u },
    { 55, "Tamrask", "Polyphonic dual oscillator subtractive", Family::instrument, 15, 0xFFB48A51u },
    { 56, "Ulvenna", "Legato lead and bass circuit", Family::instrument, 13, 0xFFD9C99Bu },
    { 57, "Varnisk", "Four operator, 2x sampled FM graph", Family::instrument, 16, 0xFF718E9Du },
    { 58, "Wistrel", "Original spectral tables with mip interpolation", Family::instrument, 12, 0xFF7DB7C7u },
    { 59, "Xandrio", "Struck tine modes and velocity FM", Family::instrument, 11, 0xFFC9B98Eu },
    { 60, "Yelvard", "Coherent tonewheels and nine drawbars", Family::instrument, 20, 0xFFA77C4Du },
    { 61, "Zenvask", "GM kick, snare, clap, hats, toms and metal", Family::instrument, 13, 0xFFC87843u },
    { 62, "Abrivo", "Pitch-drop bass with legato glide", Family::instrument, 11, 0xFFDC884Au },
};

void PrintTo(const ProductRow& row, std::ostream* out)
{
    *out << row.id << ' ' << row.name;
}

std::string productName(const testing::TestParamInfo<ProductRow>& info)
{
    return std::to_string(info.param.id) + "_" + info.param.name;
}

class CatalogProduct : public testing::TestWithParam<ProductRow>
{
};

TEST_P(CatalogProduct, MatchesTheProductTable)
{
    const ProductRow& row = GetParam();
    EXPECT_EQ(familyOf(row.id), row.family);

    const ProductDescriptor d = buildProductDescriptor(row.id);
    EXPECT_EQ(text(d.name), row.name);
    EXPECT_EQ(text(d.tagline), row.tagline);
    EXPECT_EQ(d.parameterCount, row.parameterCount);
    EXPECT_EQ(d.accentColour, row.accent) << std::hex << d.accentColour;

    // The engines build their private copy with their own family's builder: it must be the same record.
    expectIdentical(builderOf(row.family)(row.id), d);
}

// Family layouts the engines rely on when they read values by position.
TEST_P(CatalogProduct, FollowsItsFamilyLayout)
{
    const ProductRow& row = GetParam();
    const ProductDescriptor d = buildProductDescriptor(row.id);
    const int n = d.parameterCount;

    switch (row.family)
    {
        case Family::dynamics: break;
        case Family::time:
            // The final dry/wet stage reads the last value as "mix".
            ASSERT_GE(n, 1);
            EXPECT_EQ(text(d.parameters[n - 1].id), "mix");
            EXPECT_FLOAT_EQ(d.parameters[n - 1].minimum, 0.0f);
            EXPECT_FLOAT_EQ(d.parameters[n - 1].maximum, 1.0f);
            break;
        case Family::colour:
            // The output stage finds "output" (dB) and "mix" as the last two values.
            ASSERT_GE(n, 2);
            EXPECT_EQ(text(d.parameters[n - 2].id), "output");
            EXPECT_EQ(text(d.parameters[n - 2].unit), "dB");
            EXPECT_EQ(text(d.parameters[n - 1].id), "mix");
            EXPECT_FLOAT_EQ(d.parameters[n - 1].minimum, 0.0f);
            EXPECT_FLOAT_EQ(d.parameters[n - 1].maximum, 1.0f);
            break;
        case Family::instrument:
        {
            // Positions 0..4 feed the shared output stage and amplitude envelope; the drum kit
            // swaps sustain and release for body and tail.
            const bool drums = row.id == 61;
            const ParameterRow head[] = {
                { "output", "Output", -48.0f, 6.0f, 0.0f, "dB" },
                { "attack", "Attack", 0.001f, 5.0f, 0.0f, "s" },
                { "decay", "Decay", 0.01f, 12.0f, 0.0f, "s" },
                drums ? ParameterRow { "body", "Body", 0.0f, 1.0f, 0.0f, "" }
                      : ParameterRow { "sustain", "Sustain", 0.0f, 1.0f, 0.0f, "" },
                drums ? ParameterRow { "tail", "Tail", 0.05f, 2.0f, 0.0f, "" }
                      : ParameterRow { "release", "Release", 0.005f, 8.0f, 0.0f, "s" },
            };
            ASSERT_GE(n, 5);
            for (int i = 0; i < 5; ++i)
            {
                SCOPED_TRACE("position " + std::to_string(i));
                EXPECT_EQ(text(d.parameters[i].id), head[i].id);
                EXPECT_EQ(text(d.parameters[i].name), head[i].name);
                EXPECT_FLOAT_EQ(d.parameters[i].minimum, head[i].minimum);
                EXPECT_FLOAT_EQ(d.parameters[i].maximum, head[i].maximum);
                EXPECT_EQ(text(d.parameters[i].unit), head[i].unit);
            }
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, CatalogProduct, testing::ValuesIn(productTable), productName);

// ---------------------------------------------------------------------------------------------
// Family split at its borders, and what ids outside the catalog become.

TEST(CatalogFamily, BordersAndFallbacksFollowTheSplit)
{
    struct Case
    {
        std::int32_t id;
        Family family;
        const char* name;
    };
    const Case cases[] = {
        { -5, Family::dynamics, "Dynamics / EQ" },
        { 0, Family::dynamics, "Dynamics / EQ" },
        { 1, Family::dynamics, "Dynamics / EQ" },
        { 2, Family::dynamics, "Tovrel" },
        { 20, Family::dynamics, "Jorlex" },
        { 21, Family::colour, "Sombrik" },
        { 30, Family::colour, "Zorvida" },
        { 31, Family::time, "Aldrune" },
        { 48, Family::time, "Solvirk" },
        { 49, Family::colour, "Ilvarno" },
        { 54, Family::colour, "Pimvaro" },
        { 55, Family::instrument, "Tamrask" },
        { 62, Family::instrument, "Abrivo" },
        { 63, Family::instrument, "Unknown Instrument" },
        { 100, Family::instrument, "Unknown Instrument" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("catalog id " + std::to_string(c.id));
        EXPECT_EQ(familyOf(c.id), c.family);
        EXPECT_EQ(text(buildProductDescriptor(c.id).name), c.name);
    }
}

TEST(CatalogFamily, EachBuilderAnswersForeignIdsWithItsOwnFallback)
{
    struct Case
    {
        Builder builder;
        std::int32_t id;
        const char* name;
        const char* tagline;
        std::uint32_t accent;
        std::vector<ParameterRow> parameters;
    };
    const Case cases[] = {
        { buildTimeDescriptor,
          20,
          "Time / Space",
          "Unsupported ID",
          0xFF9BADAFu,
          { { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" } } },
        { buildColourDescriptor,
          40,
          "Unknown",
          "UNSUPPORTED",
          0xFF414748u,
          { { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" }, { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" } } },
        { buildDynamicsDescriptor, 38, "Dynamics / EQ", "Unsupported catalog ID: bypass", 0xFFB7BAC0u, {} },
        { buildDynamicsDescriptor, 0, "Dynamics / EQ", "Unsupported catalog ID: bypass", 0xFFB7BAC0u, {} },
        { buildInstrumentDescriptor, 2, "Unknown Instrument", "Unsupported instrument", 0xFF777777u, {} },
        { buildInstrumentDescriptor, 63, "Unknown Instrument", "Unsupported instrument", 0xFF777777u, {} },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " for catalog id " + std::to_string(c.id));
        const ProductDescriptor d = c.builder(c.id);
        EXPECT_EQ(text(d.name), c.name);
        EXPECT_EQ(text(d.tagline), c.tagline);
        EXPECT_EQ(d.accentColour, c.accent) << std::hex << d.accentColour;
        ASSERT_EQ(d.parameterCount, static_cast<std::int32_t>(c.parameters.size()));
        for (std::size_t i = 0; i < c.parameters.size(); ++i)
            expectParameter(d.parameters[i], c.parameters[i]);
    }
}

// ---------------------------------------------------------------------------------------------
// Spot checks of individual parameters: position, texts, range, default and unit.

TEST(CatalogParameters, SpotChecksMatchTheProductPages)
{
    struct Case
    {
        std::int32_t product;
        int position;
        ParameterRow expected;
    };
    const Case cases[] = {
        { 38, 0, { "timeL", "Time L", 1.0f, 2000.0f, 300.0f, "ms" } },
        { 38, 1, { "timeR", "Time R", 1.0f, 2000.0f, 450.0f, "ms" } },
        { 38, 2, { "feedback", "Feedback", 0.0f, 0.95f, 0.4f, "" } },
        { 38, 3, { "crossfeed", "Crossfeed", 0.0f, 1.0f, 0.65f, "" } },
        { 38, 4, { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" } },
        { 38, 5, { "width", "Width", 0.0f, 2.0f, 1.0f, "" } },
        { 38, 6, { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" } },
        { 16, 11, { "gain12", "16 kHz", -15.0f, 15.0f, 0.0f, "dB" } },
        { 60, 6, { "draw513", "5 1/3 ft", 0.0f, 8.0f, 5.0f, "" } },
        { 57, 13, { "algorithm", "Chain / Parallel Pairs", 0.0f, 1.0f, 0.0f, "" } },
        { 50, 0, { "key", "Key C=0", 0.0f, 11.0f, 0.0f, "" } },
        { 9, 1, { "lookahead", "Lookahead", 0.1f, 10.0f, 5.0f, "ms" } },
        { 21, 1, { "speed", "Speed", 7.5f, 30.0f, 15.0f, "ips" } },
        { 3, 4, { "sc_hpf", "SC HPF", 20.0f, 500.0f, 80.0f, "Hz" } },
        { 61, 4, { "tail", "Tail", 0.05f, 2.0f, 0.5f, "" } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("catalog id " + std::to_string(c.product) + " position " + std::to_string(c.position));
        const ProductDescriptor d = buildProductDescriptor(c.product);
        ASSERT_LT(c.position, d.parameterCount);
        expectParameter(d.parameters[c.position], c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Traits: what the shell, the build and the editor read per product.

TEST(CatalogTraits, LatencyRulesCountWholeSamplesTheWayTheyName)
{
    struct Case
    {
        LatencyRule rule;
        double sampleRate;
        std::int32_t samples;
    };
    const Case cases[] = {
        { noLatency, 48000.0, 0 },
        { latencyOfSamples(64), 44100.0, 64 },
        { latencyOfSamples(64), 96000.0, 64 },
        { latencyOfSecondsRoundedUp(0.012), 48000.0, 576 },
        { latencyOfSecondsRoundedUp(0.012), 44100.0, 530 }, // 529.2 rounds up
        { latencyOfSecondsRoundedUp(0.01), 48000.0, 480 },
        { latencyOfSecondsTruncated(0.004), 44100.0, 176 }, // 176.4 truncates
        { latencyOfSecondsTruncated(0.03), 48000.0, 1440 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(latencySamples(c.rule, c.sampleRate), c.samples) << c.rule.amount << " at " << c.sampleRate;
}

TEST(CatalogTraits, OnlyInstrumentsTakeNotesAndOnlyEqualisersShowTheSpectrum)
{
    for (const Product& product : catalog::products)
    {
        SCOPED_TRACE(product.name);
        const Traits& t = product.traits;
        EXPECT_EQ(t.midiInput, t.family == Family::instrument);
        const bool readout = t.meter == MeterKind::levelReadout || t.meter == MeterKind::levelAndReductionReadout;
        EXPECT_EQ(t.equaliserView, readout) << "the level readout sits under the spectrum view";
        EXPECT_EQ(t.equaliserView, t.strip == StripKind::none) << "the spectrum view takes the display strip's place";
        EXPECT_TRUE(!t.equaliserView || t.family == Family::dynamics);
    }
}

TEST(CatalogTraits, ExactlyOneProductKeepsACabinetResponse)
{
    const auto cabinets = std::count_if(std::begin(catalog::products), std::end(catalog::products),
                                        [](const Product& product) { return product.traits.cabinetResponse; });
    EXPECT_EQ(cabinets, 1);
}

TEST(CatalogTraits, UnknownIdsTakeTheTraitsOfTheFamilyTheyFallTo)
{
    for (const std::int32_t id : { -5, 0, 1, 63, 100 })
    {
        SCOPED_TRACE(id);
        const bool above = id > 62;
        EXPECT_EQ(findProduct(id), nullptr);
        EXPECT_EQ(familyOf(id), above ? Family::instrument : Family::dynamics);
        EXPECT_EQ(traitsOf(id).midiInput, above);
        EXPECT_EQ(traitsOf(id).ringsOn, above);
    }
}

// A product's named slots are checked against its row when the product compiles.
static_assert(hasParameters(38, { "timeL", "timeR", "feedback", "crossfeed", "damping", "width", "mix" }));
static_assert(!hasParameters(38, { "timeR", "timeL", "feedback", "crossfeed", "damping", "width", "mix" }),
              "order counts");
static_assert(!hasParameters(38, { "timeL", "timeR", "feedback", "crossfeed", "damping", "width" }), "count counts");
static_assert(!hasParameters(0, { "mix" }), "an unknown id has no row");
} // namespace
