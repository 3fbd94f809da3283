#pragma once

#include <cstdint>

// A product's record as the host, the engines and the editor read it: its name, tagline, accent colour and
// parameters. Plain records of constant texts, so a descriptor copies freely by value.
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
} // namespace duzazederu
