#include "DynamicsEngine.h"

#include "GainComputer.h"

#include <algorithm>
#include <cmath>

// Pestrel, catalog id 8: a split-band de-esser. A band-pass at "frequency" with Q "width" feeds a fixed 8:1
// compressor (6 dB knee) whose reduction, at most "range", is taken out of the band alone:
// y = x - (1 - g(-GR)) band. "listen" crossfades to the unattenuated band.
namespace duzazederu
{
namespace
{
constexpr float slope = 0.875f; // 8:1
constexpr float kneeWidth = 6.0f;
constexpr float attackMs = 0.25f;
// Slots 0 and 1: the band-pass, left and right.
constexpr std::size_t bandPair = 0;
} // namespace

dynamics::DynamicsFrame DynamicsEngine::pestrel(const float* p, float l, float r) noexcept
{
    using namespace dynamics;
    const float frequency = p[0];
    const float threshold = p[1];
    const float range = p[2];
    const float listen = p[3];
    const float width = p[4];
    const float release = p[5];
    const float mix = p[6];

    designPair(bandPair, BiquadKind::bandPass, frequency, width, 0.0);
    const StereoSample band = filterPair(bandPair, l, r);

    // envelope 0: the band's level follower.
    const float bandPeak = std::max(std::fabs(band.left), std::fabs(band.right));
    float& envelope = envelopes[0];
    followFlushed(envelope, bandPeak,
                  attackOrRelease(bandPeak, envelope, coefficientFor(0, attackMs), coefficientFor(1, release)));

    const float gr = std::min(kneeReduction(levelDb(envelope) - threshold, slope, kneeWidth), range);
    const float cut = 1.0f - decibelsToGain(-gr);
    const float yL = l - cut * band.left;
    const float yR = r - cut * band.right;
    return { yL + (band.left - yL) * listen, yR + (band.right - yR) * listen, mix * 0.01f, gr };
}
} // namespace duzazederu
