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

void DynamicsEngine::yrvane(const float* p, dynamics::Span span) noexcept
{
    using namespace dynamics;
    const float ceiling = gainFor(0, p[0]);
    // Not prepared: a clipper at the ceiling.
    if (limiterDelay.empty())
    {
        for (std::int32_t i = 0; i < span.frames; ++i)
        {
            span.left[i] = limitTo(guardInput(span.left[i]), ceiling);
            span.right[i] = limitTo(guardInput(span.right[i]), ceiling);
        }
        return;
    }

    // The w + 1 frames from the one leaving now to the one w frames behind it, w from "lookahead".
    const std::size_t window = lookaheadWindow.get(p[1], [this](float milliseconds) {
        const double samples = std::round(static_cast<double>(milliseconds) * rate * 0.001);
        return static_cast<std::size_t>(std::min(std::max(samples, 1.0), static_cast<double>(latency)));
    });
    const float release = coefficientFor(0, p[2]);
    const float inputGain = gainFor(1, p[3]);
    const float amount = p[4] * 0.01f;

    const std::size_t length = limiterDelay.size();
    std::size_t writeIndex = limiterWriteIndex;
    float limiterGain = gain;
    for (std::int32_t i = 0; i < span.frames; ++i)
    {
        const float l = guardInput(span.left[i]);
        const float r = guardInput(span.right[i]);
        limiterDelay[writeIndex] = { l, r };
        peakTree.set(writeIndex, stereoPeak(l, r));

        // The frame written latency frames ago.
        const std::size_t readIndex = writeIndex + 1 == length ? 0 : writeIndex + 1;
        const StereoPair delayed = limiterDelay[readIndex];
        const std::size_t last = readIndex + window;
        const float loudest = last < length ? peakTree.maximum(readIndex, last)
                                            : std::max(peakTree.maximum(readIndex, length - 1),
                                                       peakTree.maximum(0, last - length));

        const float needed = std::min(ceiling / std::max(loudest * inputGain, 1e-20f), 1.0f);
        if (limiterGain > needed)
            limiterGain = needed;
        else
            follow(limiterGain, needed, release);

        const float oL = delayed.left * inputGain * limiterGain;
        const float oR = delayed.right * inputGain * limiterGain;
        span.left[i] = limitTo(delayed.left + (oL - delayed.left) * amount, ceiling);
        span.right[i] = limitTo(delayed.right + (oR - delayed.right) * amount, ceiling);
        writeIndex = readIndex;
    }
    gain = limiterGain;
    limiterWriteIndex = writeIndex;
    // 240 dB for a gain below 1e-12 (the level floor), otherwise -20 log10(gain) when positive.
    setReduction(-levelDb(limiterGain));
}
} // namespace duzazederu
