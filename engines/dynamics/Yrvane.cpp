#include "Yrvane.h"

#include "Ballistics.h"
#include "Decibels.h"
#include "engines/common/InputGuard.h"

#include <algorithm>
#include <cmath>

namespace duzazederu::dynamics
{
namespace
{
float limitTo(float x, float ceilingGain) noexcept
{
    return std::min(std::max(x, -ceilingGain), ceilingGain);
}

// The span clipped at the ceiling, non-finite samples as 0.
void clip(Span span, float ceilingGain) noexcept
{
    for (std::int32_t i = 0; i < span.frames; ++i)
    {
        span.left[i] = limitTo(guardInput(span.left[i]), ceilingGain);
        span.right[i] = limitTo(guardInput(span.right[i]), ceilingGain);
    }
}
} // namespace

void Yrvane::prepare(double sampleRate)
{
    rate = sampleRate;
    latency = duzazederu::latencySamples(traitsOf(catalogId).latency, rate);
    const auto frames = static_cast<std::size_t>(latency) + 1;
    delayLine.assign(frames, StereoPair { 0.0f, 0.0f });
    peaks.resize(frames);
    writeIndex = 0;
    gain = 1.0f;
    lookaheadWindows.forget();
    meter = {};
}

void Yrvane::process(const float* p, Span span) noexcept
{
    const float ceilingGain = ceilingGains.at(p[ceiling]);
    // Not prepared: a clipper at the ceiling.
    if (delayLine.empty())
    {
        clip(span, ceilingGain);
        return;
    }

    // The w + 1 frames from the one leaving now to the one w frames behind it, w from "lookahead".
    const std::size_t window = lookaheadWindows.get(p[lookahead], [this](float milliseconds) {
        const double samples = std::round(static_cast<double>(milliseconds) * rate * 0.001);
        return static_cast<std::size_t>(std::min(std::max(samples, 1.0), static_cast<double>(latency)));
    });
    const float releaseCoefficient = releaseCoefficients.at(p[release], rate);
    const float inputGain = inputGains.at(p[input]);
    const float amount = p[mix] * 0.01f;

    const std::size_t length = delayLine.size();
    std::size_t written = writeIndex;
    float limiterGain = gain;
    for (std::int32_t i = 0; i < span.frames; ++i)
    {
        const float l = guardInput(span.left[i]);
        const float r = guardInput(span.right[i]);
        delayLine[written] = { l, r };
        peaks.set(written, stereoPeak(l, r));

        // The frame written latency frames ago.
        const std::size_t readIndex = written + 1 == length ? 0 : written + 1;
        const StereoPair delayed = delayLine[readIndex];
        const std::size_t last = readIndex + window;
        const float loudest = last < length
                                  ? peaks.maximum(readIndex, last)
                                  : std::max(peaks.maximum(readIndex, length - 1), peaks.maximum(0, last - length));

        const float needed = std::min(ceilingGain / std::max(loudest * inputGain, 1e-20f), 1.0f);
        if (limiterGain > needed)
            limiterGain = needed;
        else
            follow(limiterGain, needed, releaseCoefficient);

        const float oL = delayed.left * inputGain * limiterGain;
        const float oR = delayed.right * inputGain * limiterGain;
        span.left[i] = limitTo(delayed.left + (oL - delayed.left) * amount, ceilingGain);
        span.right[i] = limitTo(delayed.right + (oR - delayed.right) * amount, ceilingGain);
        written = readIndex;
    }
    gain = limiterGain;
    writeIndex = written;
    // 240 dB for a gain below 1e-12 (the level floor), otherwise -20 log10(gain) when positive.
    meter.reduction = -levelDb(limiterGain);
}
} // namespace duzazederu::dynamics
