#pragma once

#include "Descriptor.h"

#include <cstddef>

// Shared form of the four family builders: a constant table of products and a fallback record.
namespace duzazederu::catalog
{
struct CatalogEntry
{
    std::int32_t id;
    const char* name;
    const char* tagline;
    std::uint32_t accentColour;
    const ParameterDescriptor* parameters;
    std::int32_t parameterCount;
};

template <std::size_t N>
constexpr CatalogEntry entry (std::int32_t id, const char* name, const char* tagline, std::uint32_t accent,
                              const ParameterDescriptor (&parameters)[N])
{
    static_assert (N <= maxParameters, "a product has at most 32 parameters");
    return { id, name, tagline, accent, parameters, static_cast<std::int32_t> (N) };
}

constexpr CatalogEntry entry (std::int32_t id, const char* name, const char* tagline, std::uint32_t accent)
{
    return { id, name, tagline, accent, nullptr, 0 };
}

// A zeroed record filled from the entry of catalogId, or from the fallback when the table lacks it.
ProductDescriptor describe (std::int32_t catalogId, const CatalogEntry* products, std::size_t productCount,
                            const CatalogEntry& fallback);

template <std::size_t N>
ProductDescriptor describe (std::int32_t catalogId, const CatalogEntry (&products)[N], const CatalogEntry& fallback)
{
    return describe (catalogId, products, N, fallback);
}
} // namespace duzazederu::catalog
