#include "DynamicsEngine.h"

#include "GainComputer.h"
#include "engines/common/FastMath.h"
#include "engines/common/FusedMultiplyAdd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// Marvisk, catalog id 4: an RMS compressor whose ratio grows with the overshoot o,
// r = 1.25 + 3.75 (1 - e^(-max(o, 0) / 18)), with a 12 dB knee, and whose recovery time stretches with the
// long-term level, recovery x (1 + slow follower). A two-step smoothed tanh stage, tanh(k x) / k with
// k = 1 + 3 warmth, follows.
namespace duzazederu
{
namespace
{
constexpr float kneeWidth = 12.0f;
constexpr float slowAttackMs = 100.0f;
constexpr double warmthSmoothing = 0.65;
constexpr double kept = 1.0 - warmthSmoothing;

// What a span's frames share, from the parameter values.
struct Controls
{
    float driveGain;
    float tilt;
    float threshold;
    float recovery;
    float attack;
    float release;
    float slowAttack;
    float slowRelease;
    float drive;
    float makeup;
    float mix;
    double sampleRate;
    double stepShare;
    double halfStepShare;
};

// envelope 0: the mean square, over the attack and recovery times; envelope 1: the slow follower of the RMS
// level, up in 100 ms, down in three times the recovery; envelope 2: the reduction state in dB, which recovers
// more slowly after loud passages. Then the warmth stage's smoothers and last samples.
struct Memory
{
    float power;
    float slow;
    float state;
    std::array<double, 2> smoothers;
    std::array<float, 2> previous;
};

// Per channel the warmth stage takes two smoothing steps a frame, h <- h + 0.65 (tanh(k (p + y) / 2) / k - h)
// and then h <- h + 0.65 (tanh(k y) / k - h), p the previous sample: the half-step softens the stage's edges.
// The tanh run in float, the smoothing in double, where the two steps fold into one,
// h <- 0.35^2 h + 0.35 0.65 u + 0.65 v with u and v the two tanh / k.
HALVO_INLINE_INTO_EACH_BUILD void compress(const Controls& c, Memory& memory, dynamics::Span span) noexcept
{
    using namespace dynamics;
    float power = memory.power;
    float slow = memory.slow;
    float state = memory.state;
    std::array<double, 2> smoothers = memory.smoothers;
    std::array<float, 2> previous = memory.previous;
    for (const Span chunk : chunksOf(span))
    {
        const auto n = static_cast<std::size_t>(chunk.frames);
        float* left = chunk.left;
        float* right = chunk.right;

        const DryChunk dry(chunk);
        Chunk xL, xR, meanSquare;
        for (std::size_t i = 0; i < n; ++i)
        {
            xL[i] = dry.left[i] * c.driveGain * c.tilt;
            xR[i] = dry.right[i] * c.driveGain / c.tilt;
            meanSquare[i] = 0.5f * (xL[i] * xL[i] + xR[i] * xR[i]);
        }

        Chunk rms, slowLevel;
        for (std::size_t i = 0; i < n; ++i)
        {
            followFlushed(power, meanSquare[i], attackOrRelease(meanSquare[i], power, c.attack, c.release));
            rms[i] = std::sqrt(power);
            followFlushed(slow, rms[i], attackOrRelease(rms[i], slow, c.slowAttack, c.slowRelease));
            slowLevel[i] = slow;
        }

        // The ratio grows with the overshoot; the recovery stretches with the slow level.
        Chunk target, recoveryCoefficient;
        for (std::size_t i = 0; i < n; ++i)
        {
            const float overshoot = levelDb(rms[i]) - c.threshold;
            const float ratio = 1.25f + 3.75f * (1.0f - fastmath::lanes::exp(-std::max(overshoot, 0.0f) * (1.0f / 18.0f)));
            target[i] = kneeReduction(overshoot, ratioSlope(ratio), kneeWidth);
            recoveryCoefficient[i] = followerCoefficient(c.recovery * (1.0f + slowLevel[i]), c.sampleRate);
        }

        Chunk reduced;
        for (std::size_t i = 0; i < n; ++i)
        {
            followFlushed(state, target[i], attackOrRelease(target[i], state, c.attack, recoveryCoefficient[i]));
            reduced[i] = state;
        }

        // y[0] is the last sample of the previous chunk.
        std::array<float, chunkFrames + 1> yL, yR;
        yL[0] = previous[0];
        yR[0] = previous[1];
        for (std::size_t i = 0; i < n; ++i)
        {
            const float reductionGain = decibelsToGain(-reduced[i]);
            yL[i + 1] = xL[i] * reductionGain;
            yR[i + 1] = xR[i] * reductionGain;
        }
        previous = { yL[n], yR[n] };

        Chunk halfStepL, halfStepR, stepL, stepR;
        for (std::size_t i = 0; i < n; ++i)
        {
            halfStepL[i] = fastmath::lanes::tanh(c.drive * (yL[i] + yL[i + 1]) * 0.5f);
            halfStepR[i] = fastmath::lanes::tanh(c.drive * (yR[i] + yR[i + 1]) * 0.5f);
            stepL[i] = fastmath::lanes::tanh(c.drive * yL[i + 1]);
            stepR[i] = fastmath::lanes::tanh(c.drive * yR[i + 1]);
        }

        for (std::size_t i = 0; i < n; ++i)
        {
            smoothers[0] = flushToZero(kept * kept * smoothers[0] + (c.halfStepShare * halfStepL[i] + c.stepShare * stepL[i]),
                                       flushThreshold1e25Double);
            smoothers[1] = flushToZero(kept * kept * smoothers[1] + (c.halfStepShare * halfStepR[i] + c.stepShare * stepR[i]),
                                       flushThreshold1e25Double);
            const float wetL = static_cast<float>(smoothers[0]) * c.makeup;
            const float wetR = static_cast<float>(smoothers[1]) * c.makeup;
            left[i] = mixed(dry.left[i], wetL, c.mix);
            right[i] = mixed(dry.right[i], wetR, c.mix);
        }
    }
    memory = { power, slow, state, smoothers, previous };
}

HALVO_FMA_BUILD void compressFused(const Controls& c, Memory& memory, dynamics::Span span) noexcept
{
    compress(c, memory, span);
}

void compressPlain(const Controls& c, Memory& memory, dynamics::Span span) noexcept
{
    compress(c, memory, span);
}
} // namespace

void DynamicsEngine::marvisk(const float* p, dynamics::Span span) noexcept
{
    using namespace dynamics;
    const float recovery = p[2];
    const double k = 1.0f + 3.0f * p[5];
    const Controls controls { gainFor(0, p[0]),
                              balanceGain.get(p[3], halfDecibelsToGain),
                              p[1],
                              recovery,
                              coefficientFor(0, p[4]),
                              coefficientFor(1, recovery),
                              coefficientFor(2, slowAttackMs),
                              coefficientFor(3, 3.0f * recovery),
                              static_cast<float>(k),
                              gainFor(1, p[6]),
                              p[7] * 0.01f,
                              rate,
                              warmthSmoothing / k,
                              kept * (warmthSmoothing / k) };
    Memory memory { envelopes[0], envelopes[1], envelopes[2], outputSmoothers, previousSamples };
    (fusedMultiplyAdd ? compressFused : compressPlain)(controls, memory, span);
    envelopes[0] = memory.power;
    envelopes[1] = memory.slow;
    envelopes[2] = memory.state;
    outputSmoothers = memory.smoothers;
    previousSamples = memory.previous;
    setReduction(memory.state);
}
} // namespace duzazederu
