#pragma once

// Signals, settings and measurements shared by the dynamics engine tests.
#include "catalog/Catalog.h"
#include "engines/dynamics/DynamicsEngine.h"
#include "engines/dynamics/GainComputer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace dynamicstest
{
using duzazederu::DynamicsEngine;

constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

using Values = std::array<float, duzazederu::maxParameters>;

using Changes = std::initializer_list<std::pair<const char*, float>>;

// The values with some controls set by their parameter ids.
inline Values changed(std::int32_t catalogId, Values values, Changes changes)
{
    const duzazederu::ProductDescriptor d = duzazederu::buildDynamicsDescriptor(catalogId);
    for (const auto& [id, value] : changes)
    {
        int index = -1;
        for (int i = 0; i < d.parameterCount; ++i)
            if (std::string(d.parameters[i].id) == id)
                index = i;
        EXPECT_GE(index, 0) << "catalog id " << catalogId << " has no parameter \"" << id << "\"";
        if (index >= 0)
            values[static_cast<std::size_t>(index)] = value;
    }
    return values;
}

// The product's defaults with some controls set.
inline Values settings(std::int32_t catalogId, Changes changes = {})
{
    const duzazederu::ProductDescriptor d = duzazederu::buildDynamicsDescriptor(catalogId);
    Values values {};
    for (int i = 0; i < d.parameterCount; ++i)
        values[static_cast<std::size_t>(i)] = d.parameters[i].defaultValue;
    return changed(catalogId, values, changes);
}

inline double gainOf(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

inline double decibelsOf(double gain)
{
    return 20.0 * std::log10(gain);
}

// The soft-knee reduction in dB for an overshoot, a ratio and a knee width (the gain computer has its own tests).
inline double kneeDb(double overshoot, double ratio, double knee)
{
    return duzazederu::dynamics::kneeReduction(static_cast<float>(overshoot), 1.0f - 1.0f / static_cast<float>(ratio),
                                               static_cast<float>(knee));
}

inline double millisecondsToFrames(double milliseconds)
{
    return milliseconds * 0.001 * rate;
}

// A mono signal played on both channels.
using Signal = std::vector<float>;

inline Signal sine(double amplitude, double frequency, std::size_t frames)
{
    Signal s(frames);
    for (std::size_t n = 0; n < frames; ++n)
        s[n] = static_cast<float>(amplitude * std::sin(2.0 * pi * frequency * static_cast<double>(n) / rate));
    return s;
}

// A tone at half the sample rate: its magnitude is the amplitude on every frame, so peak followers see a
// clean level step when it changes.
inline Signal nyquistTone(double amplitude, std::size_t frames)
{
    Signal s(frames);
    for (std::size_t n = 0; n < frames; ++n)
        s[n] = static_cast<float>(n % 2 == 0 ? amplitude : -amplitude);
    return s;
}

// Uniform noise in [-level, level], the same for the same seed.
inline Signal noise(std::size_t frames, unsigned seed, float level)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-level, level);
    Signal s(frames);
    for (auto& x : s)
        x = uniform(random);
    return s;
}

inline Signal constant(double level, std::size_t frames)
{
    return Signal(frames, static_cast<float>(level));
}

inline Signal operator+(Signal a, const Signal& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Rendered
{
    Signal left;
    Signal right;
    std::vector<float> reduction; // gainReduction() after every frame
};

// Plays the signal on both channels (or left and right separately) through the engine, frame by frame.
inline Rendered render(DynamicsEngine& engine, const Signal& left, const Signal& right, const float* values)
{
    Rendered out { left, right, std::vector<float>(left.size()) };
    for (std::size_t n = 0; n < left.size(); ++n)
    {
        engine.process(&out.left[n], &out.right[n], values);
        out.reduction[n] = engine.gainReduction();
    }
    return out;
}

inline Rendered render(DynamicsEngine& engine, const Signal& signal, const Values& values)
{
    return render(engine, signal, signal, values.data());
}

inline float peakOf(const Signal& s, std::size_t first, std::size_t last)
{
    float peak = 0.0f;
    for (std::size_t n = first; n < last; ++n)
        peak = std::max(peak, std::fabs(s[n]));
    return peak;
}

// The amplitude of one frequency over frames first..last (a whole number of its periods), by correlation.
inline double toneAmplitude(const Signal& s, std::size_t first, std::size_t last, double frequency)
{
    double re = 0.0;
    double im = 0.0;
    for (std::size_t n = first; n < last; ++n)
    {
        const double phase = 2.0 * pi * frequency * static_cast<double>(n) / rate;
        re += s[n] * std::cos(phase);
        im += s[n] * std::sin(phase);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(last - first);
}

// The first frame at or after `from` whose value has crossed `level` (upwards when rising).
inline std::size_t firstCrossing(const std::vector<double>& series, std::size_t from, double level, bool rising)
{
    for (std::size_t n = from; n < series.size(); ++n)
        if (rising ? series[n] >= level : series[n] <= level)
            return n;
    return series.size();
}

// The detector level (linear) behind each reduction reading, for a product whose reduction above its knee is
// slope x (level dB - threshold).
inline std::vector<double> levelsFromReduction(const std::vector<float>& reduction, double slope, double threshold)
{
    std::vector<double> levels(reduction.size());
    for (std::size_t n = 0; n < reduction.size(); ++n)
        levels[n] = gainOf(static_cast<double>(reduction[n]) / slope + threshold);
    return levels;
}

// Frames after `from` until the series has covered 63.2 % (1 - 1/e) of the way from `start` to `end`:
// one time constant of a one-pole follower.
inline double framesTo63Percent(const std::vector<double>& series, std::size_t from, double start, double end)
{
    const double level = start + (end - start) * (1.0 - std::exp(-1.0));
    return static_cast<double>(firstCrossing(series, from, level, end > start) - from);
}

// A follower's time constant measured from a level step at frame `step`: the levels go from their value just
// before the step towards `end`; the frame of the step is the first update, so the count includes it.
inline double measuredTimeMs(const std::vector<double>& levels, std::size_t step, double end, double sampleRate = rate)
{
    return (framesTo63Percent(levels, step, levels[step - 1], end) + 1.0) / sampleRate * 1000.0;
}

// A measured time constant agrees with the set one to a frame and a half, plus a relative margin.
inline void expectTimeMs(double measured, double expected, double relative = 0.01, double sampleRate = rate)
{
    EXPECT_NEAR(measured, expected, expected * relative + 1.5 / sampleRate * 1000.0);
}
// The largest difference between a rendering and the exact one, in dB of the exact one's peak.
inline double largestDifferenceDb(const Signal& rendered, const Signal& exact)
{
    double largest = 0.0, peak = 0.0;
    for (std::size_t n = 0; n < exact.size(); ++n)
    {
        largest = std::max(largest, std::fabs(static_cast<double>(rendered[n]) - exact[n]));
        peak = std::max(peak, std::fabs(static_cast<double>(exact[n])));
    }
    return decibelsOf(largest / peak);
}
} // namespace dynamicstest
