#pragma once

#include <vector>

namespace duzazederu
{
// The built-in cabinet response, 256 samples at the given rate: with t = i / sr,
// h[i] = (sin(2 pi 2400 t) + 0.35 sin(2 pi 420 t)) e^(-1800 t), a 2.4 kHz resonance over a 420 Hz body that
// dies away within a few milliseconds, scaled so that sum |h[i]| = 1 / 0.45. h[0] = 0.
std::vector<float> proceduralCabinetResponse(double sampleRate);
} // namespace duzazederu
