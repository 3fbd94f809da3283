#pragma once

#include <cstdint>

namespace duzazederu
{
// The roles a reverb's controls play in the shared front end. Products without a control for a role
// run it at a fixed value: no pre-delay, size 1, diffusion 0.65.
struct ReverbRoles
{
    float decay;     // T, seconds of a 60 dB fall
    float damping;   // fc of the damping filters, Hz
    float predelay;  // P, ms
    float size;      // S, scales the line lengths
    float diffusion; // E, all-pass coefficient
    float width;     // W, width stage after the network
};

// Maps the working parameters p (descriptor order) of reverb catalogId to its roles.
ReverbRoles reverbRoles(std::int32_t catalogId, const float* p) noexcept;

// What the front end hands a reverb network for one frame.
struct ReverbInput
{
    ReverbRoles roles;
    float dampingCoefficient; // a = 1 - exp(-2 pi min(fc, 0.45 sr) / sr)
    float left;               // pL, the pre-delayed input
    float right;              // pR
};
} // namespace duzazederu
