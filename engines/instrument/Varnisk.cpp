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

// sin(2 pi phase + deviation), with the deviation in radians.
float operatorOutput(double phase, float deviation) noexcept
{
    return static_cast<float>(fastmath::sinTurns(phase + deviation * turnsPerRadian));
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
    const float feedback = p[feedbackSlot];
    const float algorithm = p[algorithmSlot];

    double phase[operatorCount][lanes];
    double increment[operatorCount][lanes];
    float previous[lanes];
    float index2[lanes];
    float index3[lanes];
    float index4[lanes];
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
        index2[lane] = static_cast<float>(p[index2Slot] * envelope);
        index3[lane] = static_cast<float>(p[index3Slot] * envelope);
        index4[lane] = static_cast<float>(p[index4Slot] * envelope);
        previous[lane] = voice.feedback;
    }

    float sum[lanes] = {};
    for (int step = 0; step < 2; ++step)
    {
        float op4[lanes];
        float op3[lanes];
        float op2[lanes];
        float out[lanes];
        for (std::size_t lane = 0; lane < lanes; ++lane)
            op4[lane] = operatorOutput(phase[3][lane], feedback * previous[lane]);
        for (std::size_t lane = 0; lane < lanes; ++lane)
            op3[lane] = operatorOutput(phase[2][lane], index4[lane] * op4[lane]);
        for (std::size_t lane = 0; lane < lanes; ++lane)
            op2[lane] = operatorOutput(phase[1][lane], index3[lane] * op3[lane]);
        for (std::size_t lane = 0; lane < lanes; ++lane)
            out[lane] = operatorOutput(phase[0][lane], index2[lane] * op2[lane]);
        // With the chain alone the parallel pairs are multiplied by 0 and not computed.
        if (algorithm != 0.0f)
        {
            for (std::size_t lane = 0; lane < lanes; ++lane)
            {
                const float pair = operatorOutput(phase[0][lane], index2[lane] * operatorOutput(phase[1][lane], 0.0f));
                const float parallel = (pair + op3[lane]) * 0.5f;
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
        batch.outputs[first + lane] = sum[lane] * 0.5f;
    }
}
} // namespace duzazederu::instrument
