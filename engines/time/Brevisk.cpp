#include "Brevisk.h"

#include "LineLengths.h"
#include "ReverbAllPass.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
// The decay gains' paths: the 79 ms left line behind the 23 ms decay all-pass, the 93 ms right line behind
// the 29 ms one.
constexpr std::array<double, 2> plateLines { 79.0, 93.0 };
constexpr std::array<double, 2> plateAllPasses { 23.0, 29.0 };
constexpr double modulationDepthMs = 0.6;
constexpr float tankFeed = 0.5f;
constexpr float crossTap = 0.3f;
} // namespace

void Brevisk::prepare(double sampleRate)
{
    rate = sampleRate;
    preDelay.prepare(rate);
    dampingCoefficient.prepare(rate);
    resizeLines(diffusers, diffuserLineLength, rate);
    resizeLines(tankLines, tankLineLength, rate);
    dampingStates.fill(0.0f);
    lfo.reset(reverbLfoHz / rate);
}

StereoPair Brevisk::process(const float* p, StereoPair in) noexcept
{
    const StereoPair preDelayed = preDelay.process(in, p[predelay]);
    const float a = dampingCoefficient.forCorner(p[damping]);
    const float e = p[diffusion];
    const auto samples = [this](double milliseconds) { return millisecondsToSamples(milliseconds, rate); };

    const float dL = allPass(diffusers[1], samples(9.3), e, allPass(diffusers[0], samples(4.7), e, preDelayed.left));
    const float dR = allPass(diffusers[3], samples(11.4), e, allPass(diffusers[2], samples(6.0), e, preDelayed.right));

    // The right line's LFO runs a quarter cycle ahead: the cosine.
    const LfoValues lfoNow = lfo.advance();
    const double depth = p[modulation] * modulationDepthMs;
    const double leftMs = 79.0 + depth * lfoNow.sine;
    const double rightMs = 93.0 + depth * lfoNow.cosine;
    const float qL = onePole(dampingStates[0], tankLines[0].read(samples(leftMs)), a, flushThreshold1e25);
    const float qR = onePole(dampingStates[1], tankLines[1].read(samples(rightMs)), a, flushThreshold1e25);

    tuning.update(plateLines.data(), plateLines.size(), 1.0, p[decay], rate, { plateAllPasses.data(), e });
    const float gL = tuning.gain(0);
    const float gR = tuning.gain(1);

    tankLines[0].write(allPass(diffusers[4], samples(23.0), e, gL * qR + tankFeed * dL));
    const float oL = qL + crossTap * tankLines[1].read(samples(39.0));
    tankLines[1].write(allPass(diffusers[5], samples(29.0), e, gR * qL + tankFeed * dR));
    // Read after the left half's write: the 46 ms count from the advanced write position.
    const float oR = qR + crossTap * tankLines[0].read(samples(46.0));
    return widen(oL, oR, p[width]);
}

double Brevisk::tailSeconds(const float* p) noexcept
{
    return tail::ofReverb(p[predelay], p[decay]);
}
} // namespace duzazederu
