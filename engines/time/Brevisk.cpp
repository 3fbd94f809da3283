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
// The input all-passes' delays, left 4.7 and 9.3 ms, right 6.0 and 11.4 ms, then the halves' decay all-passes.
constexpr std::array<double, 6> diffuserMilliseconds { 4.7, 9.3, 6.0, 11.4, 23.0, 29.0 };
// The output taps: the right tank line 39 ms back for the left output, the left line 46 ms back for the right.
constexpr double leftOutputTapMs = 39.0;
constexpr double rightOutputTapMs = 46.0;
constexpr float tankFeed = 0.5f;
constexpr float crossTap = 0.3f;
} // namespace

void Brevisk::prepare(double sampleRate)
{
    rate = sampleRate;
    preDelay.prepare(rate);
    dampingCoefficient.prepare(rate);
    resizeLines(diffusers, diffuserLineLength, rate);
    for (std::size_t k = 0; k < diffusers.size(); ++k)
        diffuserTaps[k] = diffusers[k].tap(millisecondsToSamples(diffuserMilliseconds[k], rate));
    outputTaps = { millisecondsToSamples(leftOutputTapMs, rate), millisecondsToSamples(rightOutputTapMs, rate) };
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

    const float dL =
        allPass(diffusers[1], diffuserTaps[1], e, allPass(diffusers[0], diffuserTaps[0], e, preDelayed.left));
    const float dR =
        allPass(diffusers[3], diffuserTaps[3], e, allPass(diffusers[2], diffuserTaps[2], e, preDelayed.right));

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

    tankLines[0].write(allPass(diffusers[4], diffuserTaps[4], e, gL * qR + tankFeed * dL));
    const float oL = qL + crossTap * tankLines[1].read(outputTaps[0]);
    tankLines[1].write(allPass(diffusers[5], diffuserTaps[5], e, gR * qL + tankFeed * dR));
    // Read after the left half's write: the 46 ms count from the advanced write position.
    const float oR = qR + crossTap * tankLines[0].read(outputTaps[1]);
    return widen(oL, oR, p[width]);
}

double Brevisk::tailSeconds(const float* p) noexcept
{
    return tail::ofReverb(p[predelay], p[decay]);
}
} // namespace duzazederu
