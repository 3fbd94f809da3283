#include "Varnisk.h"

#include "PhaseAccumulator.h"
#include "engines/common/FastMath.h"
#include "engines/common/MathConstants.h"

#include <algorithm>
#include <limits>

namespace duzazederu::instrument
{
namespace
{
constexpr std::size_t operatorCount = 4;
constexpr double turnsPerRadian = 1.0 / twoPi;

// One operator for every lane: sin(2 pi (phase + depth modulator)), the depth in turns per unit of the
// modulator. Double throughout, so that no conversion lengthens the chain from one operator to the next;
// kept a loop rather than unrolled lane by lane, so that the compiler takes two lanes per instruction.
template <std::size_t lanes>
inline void operatorLanes(const double* phase, const double* depth, const double* modulator, double* out) noexcept
{
#pragma GCC unroll 1
    for (std::size_t lane = 0; lane < lanes; ++lane)
        out[lane] = fastmath::sinTurns(phase[lane] + depth[lane] * modulator[lane]);
}
} // namespace

void Varnisk::prepare(double sampleRate) noexcept
{
    sr = sampleRate;
    secondsPerSample = 1.0 / sampleRate;
    secondsPerSubStep = 0.5 / sampleRate;
}

void Varnisk::render(VoicePool& voices, VoiceBatch& batch) noexcept
{
    // Each voice carries exp(-age / moddecay) from frame to frame by its factor over one frame, and takes it
    // afresh from its age when moddecay moves: both depend on the frame alone, so blocks of any length give
    // the same values.
    const double rate = 1.0 / p[moddecay];
    const bool decayMoved = !(rate == decayRate);
    decayRate = rate;
    std::size_t first = 0;
    while (first < batch.count)
    {
        const std::size_t remaining = batch.count - first;
        if (remaining >= 8)
        {
            renderGroup<8>(voices, batch, first, decayMoved);
            first += 8;
        }
        else if (remaining >= 4)
        {
            renderGroup<4>(voices, batch, first, decayMoved);
            first += 4;
        }
        else if (remaining >= 2)
        {
            renderGroup<2>(voices, batch, first, decayMoved);
            first += 2;
        }
        else
        {
            renderGroup<1>(voices, batch, first, decayMoved);
            first += 1;
        }
    }
}

// Voices first to first + lanes - 1 of the batch through the whole span, each step taken for all of them
// in one loop. Every voice runs the whole span; frames after a release has faded are not heard.
template <std::size_t lanes>
void Varnisk::renderGroup(VoicePool& voices, VoiceBatch& batch, std::size_t first, bool decayMoved) noexcept
{
    // Operators 1 to 3 take both sub-steps of a frame side by side: entry step lanes + lane.
    constexpr std::size_t width = 2 * lanes;
    constexpr std::size_t carrierCount = operatorCount - 1;
    const std::size_t frames = batch.frames;
    const double sustainLevel = p[modsustain];
    const double decaying = 1.0 - sustainLevel;
    const double pairs = p[algorithm];
    const double highest = 0.8 * sr;
    const double operator2Index = p[index2];
    const double operator3Index = p[index3];
    const double operator4Index = p[index4];
    const bool steadyPitch = batch.steadyPitch;

    // op4's phase and increment per voice; operators 1 to 3 per sub-step, each sub-step's phase a step on
    // from the one before, which a frame moves on by two steps.
    double phase4[lanes];
    double increment4[lanes];
    double phases[carrierCount][width];
    double increments[carrierCount][width];
    double previous[lanes];
    double feedbackTurns[lanes];
    // exp(-age / moddecay) for the frame at hand, never below the smallest normal double, which counts as
    // zero.
    constexpr double faded = std::numeric_limits<double>::min();
    double decayed[lanes];
    const double decayStep = fastmath::exp(-secondsPerSample * decayRate);
    const double* frequencies[lanes];
    for (std::size_t lane = 0; lane < lanes; ++lane)
    {
        const Voice& voice = voices[batch.slots[first + lane]];
        phase4[lane] = voice.phases[3];
        for (std::size_t op = 0; op < carrierCount; ++op)
            phases[op][lane] = voice.phases[op];
        previous[lane] = voice.feedback;
        feedbackTurns[lane] = p[feedback] * turnsPerRadian;
        decayed[lane] = decayMoved ? fastmath::exp(-voice.age * decayRate) : voice.modulatorDecay;
        frequencies[lane] = batch.frequencies[first + lane].data();
    }
    // Operator op at min(ratio f, 0.8 sr) in turns per sub-step, and for operators 1 to 3 the second
    // sub-step's phases: once per span while the pitch holds, else for every frame the operator takes.
    auto takeIncrement = [&](std::size_t op, std::size_t frame) {
        for (std::size_t lane = 0; lane < lanes; ++lane)
        {
            const double increment = std::min(p[ratio1 + op] * frequencies[lane][frame], highest) * secondsPerSubStep;
            if (op == carrierCount)
            {
                increment4[lane] = increment;
                continue;
            }
            increments[op][lane] = increment;
            increments[op][lanes + lane] = increment;
            phases[op][lanes + lane] = phases[op][lane];
            advancePhase(phases[op][lanes + lane], increment);
        }
    };
    for (std::size_t op = 0; op < operatorCount; ++op)
        takeIncrement(op, 0);

    // The operators run as a pipeline: step n takes op4 on frame n, op3 on frame n - 1, op2 on n - 2 and
    // op1 on n - 3, so that no operator waits on another within a step and only op4's own chain of sines
    // sets the pace. A frame's values wait in the slot frame mod 4 of these.
    constexpr std::size_t slots = 4;
    double turns[slots][width];
    double fourth[slots][width];
    double third[slots][width];
    double second[slots][width];
    double unmodulated[slots][width];
    // One carrier's sines for both sub-steps of a frame; advanceCarrier then moves its phases on by the frame.
    auto carrier = [&](std::size_t op, std::size_t frame, double index, const double(&frameTurns)[width],
                       const double(&modulator)[width], double(&out)[width]) {
        if (!steadyPitch)
            takeIncrement(op, frame);
        double depth[width];
        for (std::size_t k = 0; k < width; ++k)
            depth[k] = index * frameTurns[k];
        operatorLanes<width>(phases[op], depth, modulator, out);
    };
    auto advanceCarrier = [&](std::size_t op) {
        for (std::size_t k = 0; k < width; ++k)
        {
            advancePhase(phases[op][k], increments[op][k]);
            advancePhase(phases[op][k], increments[op][k]);
        }
    };
    for (std::size_t step = 0; step < frames + 3; ++step)
    {
        if (step < frames)
        {
            const std::size_t frame = step;
            double(&op4)[width] = fourth[frame % slots];
            if (!steadyPitch)
                takeIncrement(carrierCount, frame);
            for (std::size_t subStep = 0; subStep < 2; ++subStep)
            {
                operatorLanes<lanes>(phase4, feedbackTurns, previous, op4 + subStep * lanes);
                for (std::size_t lane = 0; lane < lanes; ++lane)
                {
                    previous[lane] = op4[subStep * lanes + lane];
                    advancePhase(phase4[lane], increment4[lane]);
                }
            }
            // The indices I2 to I4 in turns for this frame.
            for (std::size_t lane = 0; lane < lanes; ++lane)
            {
                turns[frame % slots][lane] = (sustainLevel + decaying * decayed[lane]) * turnsPerRadian;
                turns[frame % slots][lanes + lane] = turns[frame % slots][lane];
                decayed[lane] = std::max(decayed[lane] * decayStep, faded);
            }
        }
        if (step >= 1 && step - 1 < frames)
        {
            const std::size_t frame = step - 1;
            const std::size_t slot = frame % slots;
            carrier(2, frame, operator4Index, turns[slot], fourth[slot], third[slot]);
            advanceCarrier(2);
        }
        if (step >= 2 && step - 2 < frames)
        {
            const std::size_t frame = step - 2;
            const std::size_t slot = frame % slots;
            carrier(1, frame, operator3Index, turns[slot], third[slot], second[slot]);
            // With the chain alone the parallel pairs are multiplied by 0 and not computed.
            if (pairs != 0.0)
                for (std::size_t k = 0; k < width; ++k)
                    unmodulated[slot][k] = fastmath::sinTurns(phases[1][k]);
            advanceCarrier(1);
        }
        if (step >= 3)
        {
            const std::size_t frame = step - 3;
            const std::size_t slot = frame % slots;
            double out[width];
            carrier(0, frame, operator2Index, turns[slot], second[slot], out);
            if (pairs != 0.0)
            {
                double pair[width];
                carrier(0, frame, operator2Index, turns[slot], unmodulated[slot], pair);
                for (std::size_t k = 0; k < width; ++k)
                {
                    const double parallel = (pair[k] + third[slot][k]) * 0.5;
                    out[k] += (parallel - out[k]) * pairs;
                }
            }
            for (std::size_t lane = 0; lane < lanes; ++lane)
                batch.outputs[first + lane][frame] = static_cast<float>((out[lane] + out[lanes + lane]) * 0.5);
            advanceCarrier(0);
        }
    }

    for (std::size_t lane = 0; lane < lanes; ++lane)
    {
        Voice& voice = voices[batch.slots[first + lane]];
        voice.phases[3] = phase4[lane];
        for (std::size_t op = 0; op < carrierCount; ++op)
            voice.phases[op] = phases[op][lane];
        voice.feedback = previous[lane];
        voice.modulatorDecay = decayed[lane];
    }
}
} // namespace duzazederu::instrument
