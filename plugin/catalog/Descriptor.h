#pragma once

#include <cstdint>

// The product catalog: a catalog id names one product, its parameters and its accent colour.
// Plain records of constant texts, so a descriptor copies freely by value.
namespace duzazederu
{
constexpr int maxParameters = 32;

struct ParameterDescriptor
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
    const char* unit;
};

struct ProductDescriptor
{
    const char* name;
    const char* tagline;
    ParameterDescriptor parameters[maxParameters];
    std::int32_t parameterCount;
    std::uint32_t accentColour; // ARGB, alpha in the top byte
};

enum class Family
{
    dynamics,
    colour,
    time,
    instrument
};

// Family split: below 21 dynamics, 49..54 colour, up to 30 colour, up to 48 time, above instrument.
Family familyOf(std::int32_t catalogId);

// Each builder answers its own family's ids and a fallback record for any other id.
ProductDescriptor buildDynamicsDescriptor(std::int32_t catalogId);
ProductDescriptor buildColourDescriptor(std::int32_t catalogId);
ProductDescriptor buildTimeDescriptor(std::int32_t catalogId);
ProductDescriptor buildInstrumentDescriptor(std::int32_t catalogId);

// The instruments: ids above 54, which take MIDI and show a keyboard.
inline bool isInstrument(std::int32_t catalogId)
{
    return catalogId > 54;
}

// The equalisers: ids 11 to 18, which feed the analyser and show the spectrum view.
inline bool isEqualiser(std::int32_t catalogId)
{
    return catalogId >= 11 && catalogId <= 18;
}

// The builder of the id's family.
ProductDescriptor buildProductDescriptor(std::int32_t catalogId);

const char* familyName(Family family);
} // namespace duzazederu
