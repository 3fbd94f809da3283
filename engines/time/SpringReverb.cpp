// The spring: three independent waveguides fed with the mono sum, each a line, a damping filter, a soft
// clip and a chain of four short all-passes that smear its repeats in time (dispersion).
#include "ReverbAllPass.h"
#include "TimeEngine.h"

#include <array>
#include <cstddef>

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
constexpr std::size_t waveguides = 3;
constexpr std::size_t dispersionStages = 4;

// Waveguide k is (31 + 13 k) ms long at the scale 1.35 - 0.7 * tension.
constexpr auto springLines = evenlySpacedLines<waveguides>(31.0, 13.0);

// Dispersion all-pass j of waveguide k is 0.35 + j (0.17 + 0.13 k) ms long.
constexpr double dispersionMilliseconds(std::size_t k, std::size_t j)
{
    return 0.35 + static_cast<double>(j) * (0.17 + 0.13 * static_cast<double>(k));
}

constexpr float inputLevel = 0.3f;
} // namespace

StereoPair TimeEngine::corvane(const float* p, const ReverbInput& in) noexcept
{
    const float tension = p[0];
    const float dispersion = p[3];
    const float drive = p[4];

    // Without pre-delay the front end's pair is the guarded input.
    const float mono = inputLevel * (in.left + in.right);
    const double scale = 1.35 - 0.7 * static_cast<double>(tension);
    tankTuning.update(springLines.data(), springLines.size(), scale, in.roles.decay, rate);

    std::array<float, waveguides> r {};
    for (std::size_t k = 0; k < waveguides; ++k)
    {
        r[k] = tankLines[k].read(tankTuning.samples(k));
        const float q = onePole(dampingStates[k], r[k], in.dampingCoefficient, flushThreshold1e25);
        float v = softClip(mono + tankTuning.gain(k) * q, drive);
        for (std::size_t j = 0; j < dispersionStages; ++j)
            v = allPass(diffuserLines[dispersionStages * k + j],
                        millisecondsToSamples(dispersionMilliseconds(k, j), rate), dispersion, v);
        tankLines[k].write(v);
    }
    return { 0.5f * r[0] - 0.25f * r[1] + 0.5f * r[2], -0.25f * r[0] + 0.5f * r[1] + 0.5f * r[2] };
}
} // namespace duzazederu
