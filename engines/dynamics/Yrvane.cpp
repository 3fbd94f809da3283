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
    peaks.reserve(frames);
    peaksWindow = 0;
    writeIndex = 0;
    framesWritten = 0;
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

    if (window != peaksWindow)
        refillWindow(window);

    // Frame t (counted from prepare) leaves with the loudest of frames t - latency .. t - latency + w; frame
    // t - latency + w enters that window as frame t is written.
    const std::size_t length = delayLine.size();
    const auto lag = static_cast<std::int64_t>(latency);
    const auto ahead = static_cast<std::int64_t>(window);
    std::size_t written = writeIndex;
    std::int64_t frame = framesWritten;
    float limiterGain = gain;
    for (std::int32_t i = 0; i < span.frames; ++i, ++frame)
    {
        const float l = guardInput(span.left[i]);
        const float r = guardInput(span.right[i]);
        delayLine[written] = { l, r };

        // The frame written latency frames ago.
        const std::size_t readIndex = written + 1 == length ? 0 : written + 1;
        const StereoPair delayed = delayLine[readIndex];
        if (frame - lag + ahead >= 0)
        {
            const std::size_t entering = readIndex + window < length ? readIndex + window : readIndex + window - length;
            peaks.push(frame - lag + ahead, stereoPeak(delayLine[entering].left, delayLine[entering].right));
        }
        peaks.dropBefore(frame - lag);
        const float loudest = peaks.maximum();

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
    framesWritten = frame;
    gain = limiterGain;
    writeIndex = written;
    // 240 dB for a gain below 1e-12 (the level floor), otherwise -20 log10(gain) when positive.
    meter.reduction = -levelDb(limiterGain);
}

void Yrvane::refillWindow(std::size_t window) noexcept
{
    // The frames t - latency .. t - latency + w - 1 already written, t the next frame to write; frame t - k
    // sits k slots behind the write position.
    peaks.clear();
    peaksWindow = window;
    const std::size_t length = delayLine.size();
    const auto lag = static_cast<std::int64_t>(latency);
    const std::int64_t first = std::max<std::int64_t>(framesWritten - lag, 0);
    for (std::int64_t frame = first; frame < framesWritten - lag + static_cast<std::int64_t>(window); ++frame)
    {
        const auto behind = static_cast<std::size_t>(framesWritten - frame);
        const StereoPair& x = delayLine[(writeIndex + length - behind) % length];
        peaks.push(frame, stereoPeak(x.left, x.right));
    }
}
} // namespace duzazederu::dynamics
