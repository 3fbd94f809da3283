#include "DynamicsEngine.h"

#include <algorithm>
#include <cmath>

// Yrvane, catalog id 9: a lookahead sample-peak limiter. The input is delayed by the fixed latency; the gain
// drops at once to min(C / (m Gin), 1), m the loudest frame peak of the "lookahead" window ahead of the output,
// and recovers with the release time. The output, dry part included, never exceeds the ceiling C.
namespace duzazederu
{
namespace
{
float limitTo(float x, float ceiling) noexcept
{
    return std::min(std::max(x, -ceiling), ceiling);
}
} // namespace

void DynamicsEngine::yrvane(const float* p, float l, float r, float* left, float* right) noexcept
{
    using namespace dynamics;
    const float ceilingDb = p[0];
    const float lookahead = p[1];
    const float release = p[2];
    const float input = p[3];
    const float mix = p[4];

    const float ceiling = gainFor(0, ceilingDb);
    // Not prepared: a clipper at the ceiling.
    if (limiterDelay.empty())
    {
        *left = limitTo(l, ceiling);
        *right = limitTo(r, ceiling);
        return;
    }

    const std::size_t length = limiterDelay.size();
    const std::size_t writeIndex = limiterWriteIndex;
    limiterDelay[writeIndex] = { l, r };
    peakTree.set(writeIndex, std::max(std::fabs(l), std::fabs(r)));

    // The frame written latency frames ago.
    const std::size_t readIndex = writeIndex + 1 == length ? 0 : writeIndex + 1;
    const StereoSample delayed = limiterDelay[readIndex];

    // The w + 1 frames from the one leaving now to the one w frames behind it, w from "lookahead".
    const std::size_t window = lookaheadWindow.get(lookahead, [this](float milliseconds) {
        const double samples = std::round(static_cast<double>(milliseconds) * rate * 0.001);
        return static_cast<std::size_t>(std::min(std::max(samples, 1.0), static_cast<double>(latency)));
    });
    const std::size_t last = readIndex + window;
    const float loudest = last < length
                              ? peakTree.maximum(readIndex, last)
                              : std::max(peakTree.maximum(readIndex, length - 1), peakTree.maximum(0, last - length));

    const float inputGain = gainFor(1, input);
    const float needed = std::min(ceiling / std::max(loudest * inputGain, 1e-20f), 1.0f);
    if (gain > needed)
        gain = needed;
    else
        follow(gain, needed, coefficientFor(0, release));

    const float amount = mix * 0.01f;
    const float oL = delayed.left * inputGain * gain;
    const float oR = delayed.right * inputGain * gain;
    *left = limitTo(delayed.left + (oL - delayed.left) * amount, ceiling);
    *right = limitTo(delayed.right + (oR - delayed.right) * amount, ceiling);

    // 240 dB for a gain below 1e-12 (the level floor), otherwise -20 log10(gain) when positive.
    reduction = std::max(-levelDb(gain), 0.0f);
    limiterWriteIndex = readIndex;
}
} // namespace duzazederu
