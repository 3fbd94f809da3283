#include "DynamicsEngine.h"

#include "GainComputer.h"
#include "engines/common/FastMath.h"

#include <algorithm>
#include <cmath>

// Zeltane, catalog id 5: a heavy peak compressor for parallel use. "crush" sets the threshold
// -12 - 0.36 crush dB, the ratio 4 + 0.36 crush and a make-up of 0.24 crush dB; the compressed signal
// is saturated, tanh(1.5 x) / 1.5, and darkened by a low-pass at "tone" before "blend" mixes it with the dry.
namespace duzazederu
{
namespace
{
constexpr float kneeWidth = 3.0f;
constexpr float saturationDrive = 1.5f;
// Slots 0 and 1: the tone low-pass, left and right.
constexpr std::size_t tonePair = 0;
constexpr double butterworthQ = 0.707;
} // namespace

dynamics::DynamicsFrame DynamicsEngine::zeltane(const float* p, float l, float r) noexcept
{
    using namespace dynamics;
    const float crush = p[0];
    const float attack = p[1];
    const float sustain = p[2];
    const float blend = p[3];
    const float tone = p[4];
    const float output = p[5];

    // envelope 0: the peak follower.
    const float peak = std::max(std::fabs(l), std::fabs(r));
    float& envelope = envelopes[0];
    followFlushed(envelope, peak,
                  attackOrRelease(peak, envelope, coefficientFor(0, attack), coefficientFor(1, sustain)));

    const float threshold = -12.0f - 0.36f * crush;
    const float ratio = 4.0f + 0.36f * crush;
    const float gr = kneeReduction(levelDb(envelope) - threshold, ratioSlope(ratio), kneeWidth);
    const float compressorGain = decibelsToGain(0.24f * crush - gr);

    const float sL = fastmath::tanh(saturationDrive * l * compressorGain) / saturationDrive;
    const float sR = fastmath::tanh(saturationDrive * r * compressorGain) / saturationDrive;
    designPair(tonePair, BiquadKind::lowPass, tone, butterworthQ, 0.0);
    const StereoSample filtered = filterPair(tonePair, sL, sR);

    const float makeup = gainFor(0, output);
    return { filtered.left * makeup, filtered.right * makeup, blend * 0.01f, gr };
}
} // namespace duzazederu
