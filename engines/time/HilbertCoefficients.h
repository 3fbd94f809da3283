#pragma once

#include <array>
#include <cstddef>

namespace duzazederu
{
constexpr std::size_t hilbertTaps = 129;

// Blackman-windowed ideal Hilbert transformer, n = j - 64: h[j] = 2 / (n pi) * w(j) for odd n, 0 for even n,
// with w(j) = 0.42 - 0.5 cos(2 pi j / 128) + 0.08 cos(4 pi j / 128). Computed in double, stored as float.
std::array<float, hilbertTaps> hilbertCoefficients();
} // namespace duzazederu
