#include "Estrova.h"

#include "LineLengths.h"
#include "ReverbAllPass.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
// Comb k is (41 + 7.91 k) ms long at size 1.
constexpr auto combLengths = evenlySpacedLines<Estrova::combs>(41.0, 7.91);

// Comb k's read swings by 0.7 * modulation ms, its LFO 0.137 k of a cycle ahead of comb 0's.
constexpr double modulationDepthMs = 0.7;
constexpr double combPhaseSpread = 0.137;
constexpr float combFeed = 0.22f;
constexpr float sumLevel = 0.35f;
// The series all-passes: the left sum's 12.7 and 4.3 ms, the right sum's 14.7 and 5.3 ms.
constexpr std::array<double, 4> diffuserMilliseconds { 12.7, 4.3, 14.7, 5.3 };

// Comb k's LFO lead, sin and cos of 2 pi 0.137 k: one sine and one cosine of the LFO serve all eight combs.
std::array<LfoLead, Estrova::combs> combPhaseLeads() noexcept
{
    std::array<LfoLead, Estrova::combs> leads {};
    for (std::size_t k = 0; k < Estrova::combs; ++k)
        leads[k] = lfoLead(combPhaseSpread * static_cast<double>(k));
    return leads;
}

const std::array<LfoLead, Estrova::combs> combLeads = combPhaseLeads();
} // namespace

void Estrova::prepare(double sampleRate)
{
    rate = sampleRate;
    preDelay.prepare(rate);
    dampingCoefficient.prepare(rate);
    combLines.resize(tankLineLength.at(rate));
    dampingStates.fill(0.0f);
    resizeLines(diffusers, diffuserLineLength, rate);
    for (std::size_t k = 0; k < diffusers.size(); ++k)
        diffuserTaps[k] = diffusers[k].tap(millisecondsToSamples(diffuserMilliseconds[k], rate));
    lfo.reset(reverbLfoHz / rate);
}

StereoPair Estrova::process(const float* p, StereoPair in) noexcept
{
    const StereoPair preDelayed = preDelay.process(in, p[predelay]);
    const float a = dampingCoefficient.forCorner(p[damping]);
    const LfoValues lfoNow = lfo.advance();
    const double depth = modulationDepthMs * static_cast<double>(p[modulation]);
    tuning.update(combLengths.data(), combLengths.size(), p[size], p[decay], rate);

    std::array<double, combs> delays {};
    for (std::size_t k = 0; k < combs; ++k)
        delays[k] = millisecondsToSamples(tuning.milliseconds(k) + depth * combLeads[k].apply(lfoNow), rate);
    const ModulatedLines<combs>::Frame r = combLines.read(delays);

    ModulatedLines<combs>::Frame feed {};
    StereoPair sums { 0.0f, 0.0f };
    for (std::size_t k = 0; k < combs; ++k)
    {
        const float q = onePole(dampingStates[k], r[k], a, flushThreshold1e25);
        const bool isEven = k % 2 == 0;
        feed[k] = tuning.gain(k) * q + combFeed * (isEven ? preDelayed.left : preDelayed.right);
        (isEven ? sums.left : sums.right) += r[k];
    }
    combLines.write(feed);

    const float oL = allPass(diffusers[1], diffuserTaps[1], 0.55f,
                             allPass(diffusers[0], diffuserTaps[0], 0.65f, sumLevel * sums.left));
    const float oR = allPass(diffusers[3], diffuserTaps[3], 0.55f,
                             allPass(diffusers[2], diffuserTaps[2], 0.65f, sumLevel * sums.right));
    return widen(oL, oR, p[width]);
}

double Estrova::tailSeconds(const float* p) noexcept
{
    return tail::ofReverb(p[predelay], p[decay]);
}
} // namespace duzazederu
