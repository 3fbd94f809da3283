#include "Marvisk.h"

#include "Ballistics.h"
#include "Chunks.h"
#include "GainComputer.h"
#include "engines/common/FastMath.h"
#include "engines/common/FusedMultiplyAdd.h"
#include "engines/common/MathConstants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace duzazederu::dynamics
{
namespace
{
constexpr float kneeWidth = 12.0f;
constexpr float slowAttackMs = 100.0f;
// The warmth stage's smoother is a one-pole at twice the rate with its corner here, far above the audio band,
// so the stage sounds the same at every rate and keeps the top octave (0.6 dB at most down at 20 kHz).
constexpr double warmthCornerHz = 60000.0;

double warmthStep(double sampleRate) noexcept
{
    return 1.0 - std::exp(-pi * warmthCornerHz / sampleRate);
}
} // namespace

struct Marvisk::Controls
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
    double kept;
    double stepShare;
    double halfStepShare;
};

namespace
{
// Per channel the warmth stage takes two smoothing steps a frame, h <- h + a (tanh(k (p + y) / 2) / k - h)
// and then h <- h + a (tanh(k y) / k - h), p the previous sample: the half-step softens the stage's edges.
// a = 1 - e^(-pi fc / rate) for the smoother's corner fc. The tanh run in float, the smoothing in double, where
// the two steps fold into one, h <- (1 - a)^2 h + (1 - a) a u + a v with u and v the two tanh / k.
HALVO_INLINE_INTO_EACH_BUILD void compress(const Marvisk::Controls& c, Marvisk::Memory& memory, Span span) noexcept
{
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
            const float ratio =
                1.25f + 3.75f * (1.0f - fastmath::lanes::exp(-std::max(overshoot, 0.0f) * (1.0f / 18.0f)));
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
            smoothers[0] =
                flushToZero(c.kept * c.kept * smoothers[0] + (c.halfStepShare * halfStepL[i] + c.stepShare * stepL[i]),
                            flushThreshold1e25Double);
            smoothers[1] =
                flushToZero(c.kept * c.kept * smoothers[1] + (c.halfStepShare * halfStepR[i] + c.stepShare * stepR[i]),
                            flushThreshold1e25Double);
            const float wetL = static_cast<float>(smoothers[0]) * c.makeup;
            const float wetR = static_cast<float>(smoothers[1]) * c.makeup;
            left[i] = mixed(dry.left[i], wetL, c.mix);
            right[i] = mixed(dry.right[i], wetR, c.mix);
        }
    }
    memory = { power, slow, state, smoothers, previous };
}

HALVO_FMA_BUILD void compressFused(const Marvisk::Controls& c, Marvisk::Memory& memory, Span span) noexcept
{
    compress(c, memory, span);
}

void compressPlain(const Marvisk::Controls& c, Marvisk::Memory& memory, Span span) noexcept
{
    compress(c, memory, span);
}
} // namespace

Marvisk::Marvisk() noexcept : loops(compressFused, compressPlain), warmthSmoothing(warmthStep(fallbackRate)) {}

void Marvisk::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    warmthSmoothing = warmthStep(rate);
    memory = {};
    meter = {};
}

void Marvisk::process(const float* p, Span span) noexcept
{
    const float recoveryMs = p[recovery];
    const double k = 1.0f + 3.0f * p[warmth];
    const Controls controls { driveGains.at(p[drive]),
                              balanceGains.get(p[balance], halfDecibelsToGain),
                              p[threshold],
                              recoveryMs,
                              attackCoefficients.at(p[attack], rate),
                              recoveryCoefficients.at(recoveryMs, rate),
                              slowAttackCoefficients.at(slowAttackMs, rate),
                              slowReleaseCoefficients.at(3.0f * recoveryMs, rate),
                              static_cast<float>(k),
                              outputGains.at(p[output]),
                              p[mix] * 0.01f,
                              rate,
                              1.0 - warmthSmoothing,
                              warmthSmoothing / k,
                              (1.0 - warmthSmoothing) * (warmthSmoothing / k) };
    loops.chosenLoop()(controls, memory, span);
    meter.reduction = memory.state;
}
} // namespace duzazederu::dynamics
