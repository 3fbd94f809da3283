// The comb bank: eight damped feedback combs, each read at a slowly moving position, summed per side
// and smeared by two series all-passes per side.
#include "ReverbAllPass.h"
#include "TimeEngine.h"

#include <array>
#include <cstddef>

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
constexpr std::size_t combs = 8;

// Comb k is (41 + 7.91 k) ms long at size 1.
constexpr auto combLines = evenlySpacedLines<combs>(41.0, 7.91);

// Comb k's read swings by 0.7 * modulation ms, its LFO 0.137 k of a cycle ahead of comb 0's.
constexpr double modulationDepthMs = 0.7;
constexpr double combPhaseSpread = 0.137;
constexpr float combFeed = 0.22f;
constexpr float sumLevel = 0.35f;

// Comb k's LFO lead, sin and cos of 2 pi 0.137 k: one sine and one cosine of the LFO serve all eight combs.
std::array<LfoLead, combs> combPhaseLeads() noexcept
{
    std::array<LfoLead, combs> leads {};
    for (std::size_t k = 0; k < combs; ++k)
        leads[k] = lfoLead(combPhaseSpread * static_cast<double>(k));
    return leads;
}

const std::array<LfoLead, combs> combLeads = combPhaseLeads();
} // namespace

StereoPair TimeEngine::estrova(const float* p, const ReverbInput& in) noexcept
{
    const float modulation = p[2];
    const LfoValues lfoNow = lfo.advance();
    const double depth = modulationDepthMs * static_cast<double>(modulation);
    tankTuning.update(combLines.data(), combLines.size(), in.roles.size, in.roles.decay, rate);

    StereoPair sums { 0.0f, 0.0f };
    for (std::size_t k = 0; k < combs; ++k)
    {
        const double milliseconds = tankTuning.milliseconds(k) + depth * combLeads[k].apply(lfoNow);
        const float r = tankLines[k].read(millisecondsToSamples(milliseconds, rate));
        const float q = onePole(dampingStates[k], r, in.dampingCoefficient, flushThreshold1e25);
        const bool isEven = k % 2 == 0;
        tankLines[k].write(tankTuning.gain(k) * q + combFeed * (isEven ? in.left : in.right));
        (isEven ? sums.left : sums.right) += r;
    }

    const auto samples = [this](double milliseconds) { return millisecondsToSamples(milliseconds, rate); };
    const float oL = allPass(diffuserLines[1], samples(4.3), 0.55f,
                             allPass(diffuserLines[0], samples(12.7), 0.65f, sumLevel * sums.left));
    const float oR = allPass(diffuserLines[3], samples(5.3), 0.55f,
                             allPass(diffuserLines[2], samples(14.7), 0.65f, sumLevel * sums.right));
    return { oL, oR };
}
} // namespace duzazederu
