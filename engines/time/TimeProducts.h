#pragma once

#include <cstdint>

// Catalog ids of the time and space products.
namespace duzazederu::timeproducts
{
constexpr std::int32_t firstId = 31;
constexpr std::int32_t aldruneId = 31;  // diffused eight-line chamber
constexpr std::int32_t breviskId = 32;  // cross-coupled all-pass plate
constexpr std::int32_t corvaneId = 33;  // three dispersive waveguides
constexpr std::int32_t delvaroId = 34;  // image taps and short scattering tank
constexpr std::int32_t estrovaId = 35;  // modulated comb bank and diffusion
constexpr std::int32_t fandrielId = 36; // saturating tape echo
constexpr std::int32_t glosvarId = 37;  // clocked bucket approximation
constexpr std::int32_t veskaroId = 38;  // free-time crossed stereo echo
constexpr std::int32_t jendrelId = 39;  // four independently placed taps
constexpr std::int32_t kolvinaId = 40;  // pitch-fed scattering reverb
constexpr std::int32_t flangerId = 42;
constexpr std::int32_t sidebandId = 48;
constexpr std::int32_t lastId = 48;
} // namespace duzazederu::timeproducts
