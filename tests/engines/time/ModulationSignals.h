#pragma once

// Tones and measurements for the modulation and stereo products' tests.
#include "TimeSignals.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace timetest
{
constexpr double twoPi = 6.283185307179586476925286766559;

// amplitude * sin(2 pi hz n / rate + phase) on one channel.
inline std::vector<float> tone(std::size_t frames, double hz, double rate, double amplitude = 0.5, double phase = 0.0)
{
    std::vector<float> samples(frames);
    for (std::size_t n = 0; n < frames; ++n)
        samples[n] = static_cast<float>(amplitude * std::sin(twoPi * hz * static_cast<double>(n) / rate + phase));
    return samples;
}

inline Stereo stereoTone(std::size_t frames, double hz, double rate, double amplitude = 0.5)
{
    const std::vector<float> samples = tone(frames, hz, rate, amplitude);
    return { samples, samples };
}

inline Stereo constant(std::size_t frames, float left, float right)
{
    return { std::vector<float>(frames, left), std::vector<float>(frames, right) };
}

// The mean time between upward crossings of the signal's mean in [begin, end), in frames, each crossing placed
// by linear interpolation: the period of a periodic signal.
inline double crossingPeriod(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double mean = 0.0;
    for (std::size_t n = begin; n < end; ++n)
        mean += x[n];
    mean /= static_cast<double>(end - begin);
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t n = begin + 1; n < end; ++n)
    {
        const double before = x[n - 1] - mean;
        const double now = x[n] - mean;
        if (before < 0.0 && now >= 0.0)
        {
            const double at = static_cast<double>(n - 1) + before / (before - now);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (last - first) / (crossings - 1) : 0.0;
}

// Amplitude of the component at hz in [begin, end), Hann-windowed so that neighbours a few bins away do
// not leak into it: a sine of amplitude A reads A.
inline double magnitudeAt(const std::vector<float>& x, double hz, double rate, std::size_t begin, std::size_t end)
{
    double re = 0.0;
    double im = 0.0;
    double windowSum = 0.0;
    const auto length = static_cast<double>(end - begin);
    for (std::size_t n = begin; n < end; ++n)
    {
        const double k = static_cast<double>(n - begin);
        const double window = 0.5 - 0.5 * std::cos(twoPi * (k + 0.5) / length);
        const double angle = twoPi * hz * static_cast<double>(n) / rate;
        re += window * x[n] * std::cos(angle);
        im += window * x[n] * std::sin(angle);
        windowSum += window;
    }
    return 2.0 * std::hypot(re, im) / windowSum;
}

inline double rms(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t n = begin; n < end; ++n)
        sum += static_cast<double>(x[n]) * x[n];
    return std::sqrt(sum / static_cast<double>(end - begin));
}
// Unit pulses every `spacing` frames from frame 0 on, on one channel.
inline Stereo pulseTrain(std::size_t frames, std::size_t spacing, int channel)
{
    Stereo s = silence(frames);
    for (std::size_t n = 0; n < frames; n += spacing)
        (channel == 0 ? s.left : s.right)[n] = 1.0f;
    return s;
}

// How late each pulse of a train `spacing` apart comes out: the output's clusters of non-zero frames, the
// k-th cluster taken as the k-th pulse, each placed at its centre of weight (a pulse read between two frames
// by linear interpolation lands exactly at its fractional delay).
inline std::vector<double> pulseDelays(const std::vector<float>& out, std::size_t spacing)
{
    std::vector<double> delays;
    for (std::size_t n = 0; n < out.size();)
    {
        if (out[n] == 0.0f)
        {
            ++n;
            continue;
        }
        double weighted = 0.0;
        double total = 0.0;
        for (; n < out.size() && out[n] != 0.0f; ++n)
        {
            weighted += static_cast<double>(n) * out[n];
            total += out[n];
        }
        delays.push_back(weighted / total - static_cast<double>(delays.size() * spacing));
    }
    return delays;
}

// The rms of each whole block of the signal: its envelope, one value per block.
inline std::vector<float> blockRms(const std::vector<float>& x, std::size_t block)
{
    std::vector<float> envelope;
    for (std::size_t begin = 0; begin + block <= x.size(); begin += block)
        envelope.push_back(static_cast<float>(rms(x, begin, begin + block)));
    return envelope;
}
} // namespace timetest
