#include "Estrova.h"

#include "LineLengths.h"
#include "ReverbAllPass.h"
#include "engines/common/FastMath.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"
#include "engines/common/WideBuild.h"

#include <algorithm>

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

struct Estrova::BatchValues
{
    std::size_t frames;
    // The LFO of each frame of the batch.
    std::array<double, framesPerBatch> sines;
    std::array<double, framesPerBatch> cosines;
    // Comb k's unmodulated length and the modulation's depth, in ms.
    std::array<double, combs> milliseconds;
    double depth;
    double rate;
    float damping;
    float width;
};

namespace
{
using Combs = Estrova::Combs;

// The damping's one-pole step, flushed as onePole flushes it but by a mask rather than a branch, so that the
// eight combs' filters step side by side.
HALVO_INLINE_INTO_BOTH_WIDTHS float dampingStep(float state, float input, float coefficient) noexcept
{
    const float stepped = onePoleStep(state, input, coefficient);
    const auto flushed = -static_cast<std::int32_t>(isBelowFlushThreshold(stepped, flushThreshold1e25));
    return fastmath::lanes::blend(flushed, 0.0f, stepped);
}

// The batch's frames stage by stage, each stage over all of them: where every comb's reads stand and what they
// read, comb by comb with the frames side by side; the damping, frame by frame with the combs side by side;
// the sums; each all-pass over the frames in turn, which keeps each line's reads and writes in their order;
// the width stage.
HALVO_INLINE_INTO_BOTH_WIDTHS void workOut(Estrova::Tank& tank, Estrova::Batch& batch,
                                           const Estrova::BatchValues& v) noexcept
{
    constexpr std::size_t most = Estrova::framesPerBatch;
    const std::size_t frames = v.frames;
    std::array<Combs::Frame, most> reads;
    for (std::size_t k = 0; k < Estrova::combs; ++k)
    {
        const LfoLead lead = combLeads[k];
        std::array<double, most> delays;
        for (std::size_t n = 0; n < frames; ++n)
            delays[n] =
                millisecondsToSamples(v.milliseconds[k] + v.depth * lead.apply({ v.sines[n], v.cosines[n] }), v.rate);
        std::array<std::int32_t, most> first;
        std::array<float, most> fractions;
        tank.combLines.locate(delays.data(), frames, first.data(), fractions.data());
        for (std::size_t n = 0; n < frames; ++n)
            reads[n][k] = tank.combLines.readAt(k, { first[n], fractions[n] });
    }

    Combs::Frame states = tank.dampingStates;
    for (std::size_t n = 0; n < frames; ++n)
    {
        for (std::size_t k = 0; k < Estrova::combs; ++k)
            states[k] = dampingStep(states[k], reads[n][k], v.damping);
        batch.damped[n] = states;
    }
    tank.dampingStates = states;

    std::array<std::array<float, most>, 2> sides;
    for (std::size_t n = 0; n < frames; ++n)
    {
        StereoPair sums { 0.0f, 0.0f };
        for (std::size_t k = 0; k < Estrova::combs; ++k)
            (k % 2 == 0 ? sums.left : sums.right) += reads[n][k];
        sides[0][n] = sumLevel * sums.left;
        sides[1][n] = sumLevel * sums.right;
    }
    // The left sum through diffusers 0 and 1, the right through 2 and 3.
    for (std::size_t d = 0; d < tank.diffusers.size(); ++d)
    {
        std::array<float, most>& side = sides[d / 2];
        const float coefficient = d % 2 == 0 ? 0.65f : 0.55f;
        for (std::size_t n = 0; n < frames; ++n)
            side[n] = allPass(tank.diffusers[d], tank.diffuserTaps[d], coefficient, side[n]);
    }
    for (std::size_t n = 0; n < frames; ++n)
        batch.wet[n] = widen(sides[0][n], sides[1][n], v.width);
}

HALVO_WIDE_BUILD void workOutWide(Estrova::Tank& tank, Estrova::Batch& batch, const Estrova::BatchValues& v) noexcept
{
    workOut(tank, batch, v);
}

void workOutBaseline(Estrova::Tank& tank, Estrova::Batch& batch, const Estrova::BatchValues& v) noexcept
{
    workOut(tank, batch, v);
}
} // namespace

Estrova::Estrova() noexcept : batchLoop(widestBuild<BatchLoop>(workOutWide, workOutBaseline)) {}

void Estrova::useBaselineBuild() noexcept
{
    batchLoop = workOutBaseline;
}

void Estrova::prepare(double sampleRate)
{
    rate = sampleRate;
    preDelay.prepare(rate);
    dampingCoefficient.prepare(rate);
    tank.combLines.resize(tankLineLength.at(rate));
    tank.dampingStates.fill(0.0f);
    resizeLines(tank.diffusers, diffuserLineLength, rate);
    for (std::size_t k = 0; k < tank.diffusers.size(); ++k)
        tank.diffuserTaps[k] = tank.diffusers[k].tap(millisecondsToSamples(diffuserMilliseconds[k], rate));
    lfo.reset(reverbLfoHz / rate);
    batches.clear();
}

// The batch ends before any comb could read a write of its own: its frames are fewer than the shortest comb's
// shortest delay (comb 0 at the LFO's deepest swing), less a sample for the LFO's rounding.
void Estrova::openBatch(const float* p) noexcept
{
    BatchValues v;
    v.damping = dampingCoefficient.forCorner(p[damping]);
    v.depth = modulationDepthMs * static_cast<double>(p[modulation]);
    v.rate = rate;
    v.width = p[width];
    tuning.update(combLengths.data(), combLengths.size(), p[size], p[decay], rate);
    for (std::size_t k = 0; k < combs; ++k)
    {
        v.milliseconds[k] = tuning.milliseconds(k);
        batch.gains[k] = tuning.gain(k);
    }
    const double shortest = millisecondsToSamples(tuning.milliseconds(0) - v.depth, rate) - 1.0;
    const std::int32_t readable = tank.combLines.framesReadableAhead(shortest);
    v.frames = batches.open(std::min(framesPerBatch, static_cast<std::size_t>(readable)));
    // In a local, so that the LFO's state stays in registers from frame to frame.
    Lfo running = lfo;
    for (std::size_t n = 0; n < v.frames; ++n)
    {
        const LfoValues now = running.advance();
        v.sines[n] = now.sine;
        v.cosines[n] = now.cosine;
    }
    lfo = running;
    batchLoop(tank, batch, v);
}

double Estrova::tailSeconds(const float* p) noexcept
{
    return tail::ofReverb(p[predelay], p[decay]);
}
} // namespace duzazederu
