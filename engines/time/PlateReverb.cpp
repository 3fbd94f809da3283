// The plate: two tank halves, each a modulated line, a decay gain and a decay all-pass, each half fed by
// the other half's line, so the energy crosses between the sides on every trip.
#include "ReverbAllPass.h"
#include "TimeEngine.h"

#include <array>

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
// The recirculating paths the decay gains are set for: the 79 ms left and 93 ms right lines, each plus 29 ms.
constexpr std::array<double, 2> platePaths { 108.0, 122.0 };
constexpr double modulationDepthMs = 0.6;
constexpr float tankFeed = 0.5f;
constexpr float crossTap = 0.3f;
} // namespace

StereoPair TimeEngine::brevisk(const float* p, const ReverbInput& in) noexcept
{
    const float modulation = p[4];
    const float e = in.roles.diffusion;
    const float a = in.dampingCoefficient;
    const auto samples = [this](double milliseconds) { return millisecondsToSamples(milliseconds, rate); };

    const float dL = allPass(diffuserLines[1], samples(9.3), e, allPass(diffuserLines[0], samples(4.7), e, in.left));
    const float dR = allPass(diffuserLines[3], samples(11.4), e, allPass(diffuserLines[2], samples(6.0), e, in.right));

    // The right line's LFO runs a quarter cycle ahead: the cosine.
    const LfoValues lfoNow = lfo.advance();
    const double depth = modulation * modulationDepthMs;
    const double leftMs = 79.0 + depth * lfoNow.sine;
    const double rightMs = 93.0 + depth * lfoNow.cosine;
    const float qL = onePole(dampingStates[0], tankLines[0].read(samples(leftMs)), a, flushThreshold1e25);
    const float qR = onePole(dampingStates[1], tankLines[1].read(samples(rightMs)), a, flushThreshold1e25);

    tankTuning.update(platePaths.data(), platePaths.size(), 1.0, in.roles.decay, rate);
    const float gL = tankTuning.gain(0);
    const float gR = tankTuning.gain(1);

    tankLines[0].write(allPass(diffuserLines[4], samples(23.0), e, gL * qR + tankFeed * dL));
    const float oL = qL + crossTap * tankLines[1].read(samples(39.0));
    tankLines[1].write(allPass(diffuserLines[5], samples(29.0), e, gR * qL + tankFeed * dR));
    // Read after the left half's write: the 46 ms count from the advanced write position.
    const float oR = qR + crossTap * tankLines[0].read(samples(46.0));
    return { oL, oR };
}
} // namespace duzazederu
