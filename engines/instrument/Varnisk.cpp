#include "Varnisk.h"

#include "PhaseAccumulator.h"
#include "engines/common/FastMath.h"

#include <algorithm>

namespace duzazederu::instrument
{
namespace
{
enum Slot
{
    firstRatioSlot = 5,
    index2Slot = 9,
    index3Slot = 10,
    index4Slot = 11,
    feedbackSlot = 12,
    algorithmSlot = 13,
    modulatorDecaySlot = 14,
    modulatorSustainSlot = 15,
};

constexpr std::size_t operatorCount = 4;
constexpr double turnsPerRadian = 1.0 / twoPi;

// One operator for every lane: sin(2 pi (phase + depth modulator)), the depth in turns per unit of the
// modulator. Double throughout, so that no conversion lengthens the chain from one operator to the next;
// kept a loop rather than unrolled lane by lane, so that the compiler takes two lanes per instruction.
template <std::size_t lanes>
void operatorLanes(const double (&phase)[lanes], const double (&depth)[lanes], const double (&modulator)[lanes],
                   double (&out)[lanes]) noexcept
{
#pragma GCC unroll 1
    for (std::size_t lane = 0; lane < lanes; ++lane)
        out[lane] = fastmath::sinTurns(phase[lane] + depth[lane] * modulator[lane]);
}
} // namespace

void Varnisk::prepare(double sampleRate) noexcept
{
    sr = sampleRate;
    secondsPerSubStep = 0.5 / sampleRate;
}

void Varnisk::render(VoicePool& voices, VoiceBatch& batch, const float* p) noexcept
{
    std::size_t first = 0;
    while (first < batch.count)
    {
        const std::size_t remaining = batch.count - first;
        if (remaining >= 8)
        {
            renderGroup<8>(voices, batch, first, p);
            first += 8;
        }
        else if (remaining >= 4)
        {
            renderGroup<4>(voices, batch, first, p);
            first += 4;
        }
        else if (remaining >= 2)
        {
            renderGroup<2>(voices, batch, first, p);
            first += 2;
        }
        else
        {
            renderGroup<1>(voices, batch, first, p);
            first += 1;
        }
    }
}

// Voices first to first + lanes - 1 of the batch, each step taken for all of them in one loop.
template <std::size_t lanes>
void Varnisk::renderGroup(VoicePool& voices, VoiceBatch& batch, std::size_t first, const float* p) noexcept
{
    // With a full modulator sustain the decaying part is multiplied by 0, so its exponential is skipped.
    const double sustainLevel = p[modulatorSustainSlot];
    const double decaying = 1.0 - sustainLevel;
    const double decayRate = 1.0 / p[modulatorDecaySlot];
    const double algorithm = p[algorithmSlot];
    const double feedbackDepth = p[feedbackSlot] * turnsPerRadian;

    // The indices I2 to I4 and the feedback as depths in turns.
    double phase[operatorCount][lanes];
    double increment[operatorCount][lanes];
    double previous[lanes];
    double feedback[lanes];
    double depth2[lanes];
    double depth3[lanes];
    double depth4[lanes];
    for (std::size_t lane = 0; lane < lanes; ++lane)
    {
        const Voice& voice = voices[batch.slots[first + lane]];
        const double frequency = batch.frequencies[first + lane];
        for (std::size_t i = 0; i < operatorCount; ++i)
        {
            phase[i][lane] = voice.phases[i];
            increment[i][lane] = std::min(p[firstRatioSlot + i] * frequency, 0.8 * sr) * secondsPerSubStep;
        }
        const double envelope =
            decaying == 0.0 ? sustainLevel : sustainLevel + decaying * fastmath::exp(-voice.age * decayRate);
        const double turns = envelope * turnsPerRadian;
        depth2[lane] = p[index2Slot] * turns;
        depth3[lane] = p[index3Slot] * turns;
        depth4[lane] = p[index4Slot] * turns;
        previous[lane] = voice.feedback;
        feedback[lane] = feedbackDepth;
    }

    double sum[lanes] = {};
    for (int step = 0; step < 2; ++step)
    {
        double op4[lanes];
        double op3[lanes];
        double op2[lanes];
        double out[lanes];
        operatorLanes(phase[3], feedback, previous, op4);
        operatorLanes(phase[2], depth4, op4, op3);
        operatorLanes(phase[1], depth3, op3, op2);
        operatorLanes(phase[0], depth2, op2, out);
        // With the chain alone the parallel pairs are multiplied by 0 and not computed.
        if (algorithm != 0.0)
        {
            double unmodulated[lanes];
            double pair[lanes];
            for (std::size_t lane = 0; lane < lanes; ++lane)
                unmodulated[lane] = fastmath::sinTurns(phase[1][lane]);
            operatorLanes(phase[0], depth2, unmodulated, pair);
            for (std::size_t lane = 0; lane < lanes; ++lane)
            {
                const double parallel = (pair[lane] + op3[lane]) * 0.5;
                out[lane] += (parallel - out[lane]) * algorithm;
            }
        }
        for (std::size_t lane = 0; lane < lanes; ++lane)
        {
            sum[lane] += out[lane];
            previous[lane] = op4[lane];
        }
        for (std::size_t i = 0; i < operatorCount; ++i)
            for (std::size_t lane = 0; lane < lanes; ++lane)
                advancePhase(phase[i][lane], increment[i][lane]);
    }

    for (std::size_t lane = 0; lane < lanes; ++lane)
    {
        Voice& voice = voices[batch.slots[first + lane]];
        for (std::size_t i = 0; i < operatorCount; ++i)
            voice.phases[i] = phase[i][lane];
        voice.feedback = previous[lane];
        batch.outputs[first + lane] = static_cast<float>(sum[lane] * 0.5);
    }
}
} // namespace duzazederu::instrument
