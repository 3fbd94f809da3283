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
// op4, the one that feeds back, at index 3.
constexpr std::size_t feedbackOperator = operatorCount - 1;
constexpr double turnsPerRadian = 1.0 / twoPi;

// One operator for every lane: sin(2 pi (phase + index depth modulator)), the depth in turns per unit of
// the modulator and index, in float (the sine within 3e-7); kept a loop rather than unrolled lane by lane,
// so that the compiler takes four lanes per instruction.
template <std::size_t lanes>
inline void operatorLanes(const float* phase, float index, const float* depth, const float* modulator,
                          float* out) noexcept
{
#pragma GCC unroll 1
    for (std::size_t lane = 0; lane < lanes; ++lane)
        out[lane] = fastmath::lanes::sinTurns(phase[lane] + index * depth[lane] * modulator[lane]);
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
    // Every operator takes both sub-steps of a frame side by side, entry subStep lanes + lane: op4 in two
    // loops, one after the other, as its feedback needs, operators 1 to 3 in one.
    constexpr std::size_t width = 2 * lanes;
    const std::size_t frames = batch.frames;
    const double sustainLevel = p[modsustain];
    const double decaying = 1.0 - sustainLevel;
    const float pairs = p[algorithm];
    const double highest = 0.8 * sr;
    const float operator2Index = p[index2];
    const float operator3Index = p[index3];
    const float operator4Index = p[index4];
    const bool steadyPitch = batch.steadyPitch;

    // Each operator's phase at the frame's first sub-step and its increment per sub-step; a frame moves the
    // phase on by two increments.
    double phases[operatorCount][lanes];
    double increments[operatorCount][lanes];
    float previous[lanes];
    float feedbackTurns[lanes];
    // exp(-age / moddecay) for the frame at hand, never below the smallest normal double, which counts as
    // zero.
    constexpr double faded = std::numeric_limits<double>::min();
    double decayed[lanes];
    const double decayStep = fastmath::exp(-secondsPerSample * decayRate);
    const double* frequencies[lanes];
    for (std::size_t lane = 0; lane < lanes; ++lane)
    {
        const Voice& voice = voices[batch.slots[first + lane]];
        for (std::size_t op = 0; op < operatorCount; ++op)
            phases[op][lane] = voice.phases[op];
        previous[lane] = static_cast<float>(voice.feedback);
        feedbackTurns[lane] = static_cast<float>(p[feedback] * turnsPerRadian);
        decayed[lane] = decayMoved ? fastmath::exp(-voice.age * decayRate) : voice.modulatorDecay;
        frequencies[lane] = batch.frequencies[first + lane].data();
    }
    // Operator op at min(ratio f, 0.8 sr) in turns per sub-step: once per span while the pitch holds, else
    // for every frame the operator takes.
    auto takeIncrement = [&](std::size_t op, std::size_t frame) {
        for (std::size_t lane = 0; lane < lanes; ++lane)
            increments[op][lane] = std::min(p[ratio1 + op] * frequencies[lane][frame], highest) * secondsPerSubStep;
    };
    for (std::size_t op = 0; op < operatorCount; ++op)
        takeIncrement(op, 0);
    // The operator's phases at both sub-steps of the frame, as float for the sines (which take any whole
    // turns off); advance then moves its phase on by the frame.
    auto subStepPhases = [&](std::size_t op, float(&out)[width]) {
#pragma GCC unroll 1
        for (std::size_t lane = 0; lane < lanes; ++lane)
        {
            out[lane] = static_cast<float>(phases[op][lane]);
            out[lanes + lane] = static_cast<float>(phases[op][lane] + increments[op][lane]);
        }
    };
    auto advance = [&](std::size_t op) {
#pragma GCC unroll 1
        for (std::size_t lane = 0; lane < lanes; ++lane)
            advancePhase(phases[op][lane], 2.0 * increments[op][lane]);
    };

    // The modulation indices I2 to I4 per unit of index, in turns, for every frame of the span.
    float spanTurns[maxSpanFrames][lanes];
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
#pragma GCC unroll 1
        for (std::size_t lane = 0; lane < lanes; ++lane)
        {
            spanTurns[frame][lane] = static_cast<float>((sustainLevel + decaying * decayed[lane]) * turnsPerRadian);
            decayed[lane] = std::max(decayed[lane] * decayStep, faded);
        }
    }

    // The operators run as a pipeline: step n takes op4 on frame n, op3 on frame n - 1, op2 on n - 2 and
    // op1 on n - 3, so that no operator waits on another within a step and only op4's own chain of sines
    // sets the pace. A frame's values wait in the slot frame mod 4 of these.
    constexpr std::size_t slots = 4;
    float fourth[slots][width];
    float third[slots][width];
    float second[slots][width];
    float unmodulated[slots][width];
    // One carrier's sines for both sub-steps of a frame, its phase then a frame on.
    auto carrier =
        [&](std::size_t op, std::size_t frame, float index, const float(&modulator)[width], float(&out)[width]) {
        if (!steadyPitch)
            takeIncrement(op, frame);
        float phase[width];
        subStepPhases(op, phase);
        for (std::size_t subStep = 0; subStep < 2; ++subStep)
            operatorLanes<lanes>(phase + subStep * lanes, index, spanTurns[frame], modulator + subStep * lanes,
                                 out + subStep * lanes);
    };
    for (std::size_t step = 0; step < frames + 3; ++step)
    {
        if (step < frames)
        {
            const std::size_t frame = step;
            float(&op4)[width] = fourth[frame % slots];
            if (!steadyPitch)
                takeIncrement(feedbackOperator, frame);
            float phase[width];
            subStepPhases(feedbackOperator, phase);
            operatorLanes<lanes>(phase, 1.0f, feedbackTurns, previous, op4);
            operatorLanes<lanes>(phase + lanes, 1.0f, feedbackTurns, op4, op4 + lanes);
            advance(feedbackOperator);
            for (std::size_t lane = 0; lane < lanes; ++lane)
                previous[lane] = op4[lanes + lane];
        }
        if (step >= 1 && step - 1 < frames)
        {
            const std::size_t slot = (step - 1) % slots;
            carrier(2, step - 1, operator4Index, fourth[slot], third[slot]);
            advance(2);
        }
        if (step >= 2 && step - 2 < frames)
        {
            const std::size_t slot = (step - 2) % slots;
            carrier(1, step - 2, operator3Index, third[slot], second[slot]);
            // With the chain alone the parallel pairs are multiplied by 0 and not computed.
            if (pairs != 0.0f)
            {
                float phase[width];
                subStepPhases(1, phase);
                for (std::size_t k = 0; k < width; ++k)
                    unmodulated[slot][k] = fastmath::lanes::sinTurns(phase[k]);
            }
            advance(1);
        }
        if (step >= 3)
        {
            const std::size_t frame = step - 3;
            const std::size_t slot = frame % slots;
            float out[width];
            carrier(0, frame, operator2Index, second[slot], out);
            if (pairs != 0.0f)
            {
                float pair[width];
                carrier(0, frame, operator2Index, unmodulated[slot], pair);
                for (std::size_t k = 0; k < width; ++k)
                {
                    const float parallel = (pair[k] + third[slot][k]) * 0.5f;
                    out[k] += (parallel - out[k]) * pairs;
                }
            }
            float mean[lanes];
            for (std::size_t lane = 0; lane < lanes; ++lane)
                mean[lane] = (out[lane] + out[lanes + lane]) * 0.5f;
            for (std::size_t lane = 0; lane < lanes; ++lane)
                batch.outputs[first + lane][frame] = mean[lane];
            advance(0);
        }
    }

    for (std::size_t lane = 0; lane < lanes; ++lane)
    {
        Voice& voice = voices[batch.slots[first + lane]];
        for (std::size_t op = 0; op < operatorCount; ++op)
            voice.phases[op] = phases[op][lane];
        voice.feedback = previous[lane];
        voice.modulatorDecay = decayed[lane];
    }
}
} // namespace duzazederu::instrument
