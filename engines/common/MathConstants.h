#pragma once

// pi and 2 pi, each the double nearest the exact value.
namespace duzazederu
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 6.283185307179586476925286766559;
} // namespace duzazederu
