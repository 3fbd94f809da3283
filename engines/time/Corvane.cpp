#include "Corvane.h"

#include "LineLengths.h"
#include "ReverbAllPass.h"
#include "TimePrimitives.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"
#include "engines/common/SoftClip.h"

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
// Waveguide k is (31 + 13 k) ms long at the scale 1.35 - 0.7 * tension.
constexpr auto springLines = evenlySpacedLines<Corvane::waveguides>(31.0, 13.0);

// Dispersion all-pass j of waveguide k is 0.35 + j (0.17 + 0.13 k) ms long.
constexpr double dispersionMilliseconds(std::size_t k, std::size_t j)
{
    return 0.35 + static_cast<double>(j) * (0.17 + 0.13 * static_cast<double>(k));
}

// The total delay of each waveguide's dispersion all-passes, which its loop runs through. Each is a millisecond
// or less, far shorter than a period in the band the decay is heard in, and holds the signal for about its
// delay whatever the dispersion (as measured from 0 to 0.85): they count as plain delay.
constexpr std::array<double, Corvane::waveguides> dispersionTotals = [] {
    std::array<double, Corvane::waveguides> totals {};
    for (std::size_t k = 0; k < Corvane::waveguides; ++k)
        for (std::size_t j = 0; j < Corvane::dispersionStages; ++j)
            totals[k] += dispersionMilliseconds(k, j);
    return totals;
}();

constexpr float inputLevel = 0.3f;
} // namespace

void Corvane::prepare(double sampleRate)
{
    rate = sampleRate;
    dampingCoefficient.prepare(rate);
    resizeLines(waveguideLines, tankLineLength, rate);
    dampingStates.fill(0.0f);
    resizeLines(dispersionLines, diffuserLineLength, rate);
    for (std::size_t k = 0; k < waveguides; ++k)
        for (std::size_t j = 0; j < dispersionStages; ++j)
            dispersionTaps[dispersionStages * k + j] = dispersionLines[dispersionStages * k + j].tap(
                millisecondsToSamples(dispersionMilliseconds(k, j), rate));
}

StereoPair Corvane::process(const float* p, StereoPair in) noexcept
{
    const float a = dampingCoefficient.forCorner(p[tone]);
    const float mono = inputLevel * (in.left + in.right);
    const double scale = 1.35 - 0.7 * static_cast<double>(p[tension]);
    if (tuning.update(springLines.data(), springLines.size(), scale, p[decay], rate, { dispersionTotals.data(), 0.0f }))
        for (std::size_t k = 0; k < waveguides; ++k)
            waveguideTaps[k] = waveguideLines[k].tap(tuning.samples(k));

    std::array<float, waveguides> r {};
    for (std::size_t k = 0; k < waveguides; ++k)
    {
        r[k] = waveguideLines[k].read(waveguideTaps[k]);
        const float q = onePole(dampingStates[k], r[k], a, flushThreshold1e25);
        float v = softClip(mono + tuning.gain(k) * q, p[drive]);
        for (std::size_t j = 0; j < dispersionStages; ++j)
            v = allPass(dispersionLines[dispersionStages * k + j], dispersionTaps[dispersionStages * k + j],
                        p[dispersion], v);
        waveguideLines[k].write(v);
    }
    return widen(0.5f * r[0] - 0.25f * r[1] + 0.5f * r[2], -0.25f * r[0] + 0.5f * r[1] + 0.5f * r[2], p[width]);
}

// No pre-delay.
double Corvane::tailSeconds(const float* p) noexcept
{
    return tail::ofReverb(0.0, p[decay]);
}
} // namespace duzazederu
