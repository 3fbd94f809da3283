#pragma once

#include "ColourPrimitives.h"
#include "engines/common/FastMath.h"
#include "engines/common/LastValueCache.h"

#include <cmath>
#include <cstdint>

// Transfer curves of the oversampled waveshaper, all in float. g = 10^(0.05 drive) is the drive gain;
// dividing by sqrt(g) keeps the small-signal gain near sqrt(g) rather than g. Each curve recomputes its
// constants (pow, sqrt, tanh of the bias) only when a parameter value changes. The per-sample maths comes
// from fastmath's lanes and picks its cases by masks, so the waveshaper's sub-samples vectorise; tanh is the
// rational form, a few units in the last place from tanh at a third of the cost.
namespace duzazederu
{
// The drive gain g = 10^(0.05 drive) and its compensation sqrt(g), recomputed only when the drive changes.
class CompensatedDrive
{
public:
    void set(float driveDecibels) noexcept
    {
        if (driveDecibels == lastDrive)
            return;
        lastDrive = driveDecibels;
        gain = colourprimitives::decibelGain(driveDecibels);
        root = std::sqrt(gain);
    }

    float gain = 1.0f;
    float root = 1.0f;

private:
    float lastDrive = std::nanf("");
};

// (tanh(g u + b) - tanh(b)) / sqrt(g): a bias b makes the curve asymmetric; subtracting tanh(b) keeps
// curve(0) = 0.
class BiasedTanhCurve
{
public:
    void set(float driveDecibels, float bias) noexcept
    {
        drive.set(driveDecibels);
        offset = bias;
        offsetLevel = biasLevel.get(bias, [](float b) { return fastmath::lanes::tanhRational(b); });
    }

    float operator()(float u) const noexcept
    {
        return (fastmath::lanes::tanhRational(drive.gain * u + offset) - offsetLevel) / drive.root;
    }

private:
    CompensatedDrive drive;
    LastValueCache<float, float> biasLevel;
    float offset = 0.0f;
    float offsetLevel = 0.0f;
};

// tanh(g u k) / (m sqrt(g)): k scales the drive inside the curve and m the result; symmetric.
class ScaledTanhCurve
{
public:
    void set(float driveDecibels, float inner, float outer) noexcept
    {
        drive.set(driveDecibels);
        innerScale = inner;
        divisor = outer * drive.root;
    }

    float operator()(float u) const noexcept
    {
        return fastmath::lanes::tanhRational(drive.gain * u * innerScale) / divisor;
    }

private:
    CompensatedDrive drive;
    float innerScale = 1.0f;
    float divisor = 1.0f;
};

// atan(g u) / sqrt(g): a softer knee than tanh, symmetric.
class ArctangentCurve
{
public:
    void set(float driveDecibels) noexcept { drive.set(driveDecibels); }

    float operator()(float u) const noexcept { return fastmath::lanes::atan(drive.gain * u) / drive.root; }

private:
    CompensatedDrive drive;
};

// Diode pair with d = g u: (1 - e^-d) / sqrt(g) for d >= 0, -s (1 - e^(d / s)) / sqrt(g) below 0, so the
// negative half clips at s times the positive limit.
class DiodeCurve
{
public:
    void set(float driveDecibels, float symmetry) noexcept
    {
        drive.set(driveDecibels);
        negativeScale = symmetry;
    }

    float operator()(float u) const noexcept
    {
        const float d = drive.gain * u;
        const std::int32_t negative = fastmath::lanes::signMask(d);
        // The exponent is -|d| or d / s, never positive; below -87 the exponential no longer shows in 1 - e.
        const float exponent = fastmath::lanes::blend(negative, d / negativeScale, d);
        const float depth = fastmath::lanes::smaller(std::fabs(exponent), 87.0f);
        const float e = fastmath::lanes::exp(-depth);
        return fastmath::lanes::blend(negative, -negativeScale * (1.0f - e) / drive.root, (1.0f - e) / drive.root);
    }

private:
    CompensatedDrive drive;
    float negativeScale = 1.0f;
};

// 0.55 (tanh(3 tanh(g u + b)) - tanh(3 tanh(b))): two tanh stages in series, biased by b, through 0 at 0.
class CascadedTanhCurve
{
public:
    void set(float driveDecibels, float bias) noexcept
    {
        drive.set(driveDecibels);
        offset = bias;
        offsetLevel = biasLevel.get(
            bias, [](float b) { return fastmath::lanes::tanhRational(3.0f * fastmath::lanes::tanhRational(b)); });
    }

    float operator()(float u) const noexcept
    {
        return 0.55f
               * (fastmath::lanes::tanhRational(3.0f * fastmath::lanes::tanhRational(drive.gain * u + offset))
                  - offsetLevel);
    }

private:
    CompensatedDrive drive;
    LastValueCache<float, float> biasLevel;
    float offset = 0.0f;
    float offsetLevel = 0.0f;
};

// Three tanh stages of a guitar preamplifier: 0.55 tanh(1.5 (tanh(2 tanh(0.4 g u) + 0.08) - tanh(0.08))). The
// second stage's offset makes the curve asymmetric; subtracting tanh(0.08) keeps curve(0) = 0. No drive
// compensation: the small-signal gain is 0.66 sech^2(0.08) g.
class ThreeStageCurve
{
public:
    void set(float driveDecibels) noexcept { drive.set(driveDecibels); }

    float operator()(float u) const noexcept
    {
        using fastmath::lanes::tanhRational;
        return 0.55f
               * tanhRational(1.5f * (tanhRational(2.0f * tanhRational(0.4f * drive.gain * u) + 0.08f) - restLevel));
    }

private:
    CompensatedDrive drive;
    float restLevel = fastmath::lanes::tanhRational(0.08f);
};

// Triangle folder: c = fold (u + offset), times symmetry when negative, folded by (2 / pi) asin(sin(pi c / 2)),
// which maps any c into [-1, 1] with a fold at every odd integer. No drive compensation.
class TriangleFolderCurve
{
public:
    void set(float fold, float symmetry, float offset) noexcept
    {
        gain = fold;
        negativeScale = symmetry;
        shift = offset;
    }

    float operator()(float u) const noexcept
    {
        const float c = gain * (u + shift);
        const float scaled = fastmath::lanes::blend(fastmath::lanes::signMask(c), c * negativeScale, c);
        return fastmath::lanes::foldTriangle(scaled);
    }

private:
    float gain = 1.0f;
    float negativeScale = 1.0f;
    float shift = 0.0f;
};
} // namespace duzazederu
