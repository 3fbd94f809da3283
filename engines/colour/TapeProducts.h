#pragma once

#include "ColourChannel.h"
#include "ColourPrimitives.h"
#include "SaturationCurves.h"
#include "engines/common/MathConstants.h"

#include <cmath>

// The tape products, catalog ids 21 to 23. Sombrik and Mirkol play back from a tape transport whose read
// point wanders by the depth in milliseconds times wowAndFlutter(t) around the transport latency; Ethvane
// has no transport. update() takes the product's values in descriptor order once per frame; process()
// runs both channels, each with its own memories, and its result goes through the DC blockers.
namespace duzazederu
{
// Transport modulation sin(2 pi 0.8 t) + 0.15 sin(2 pi 7.3 t): a 0.8 Hz wow with a 7.3 Hz flutter at 0.15
// of its depth, each sine evaluated in float on a float argument.
inline float wowAndFlutter(double seconds) noexcept
{
    const auto wowPhase = static_cast<float>(twoPi * 0.8 * seconds);
    const auto flutterPhase = static_cast<float>(twoPi * 7.3 * seconds);
    return std::sin(wowPhase) + 0.15f * std::sin(flutterPhase);
}

// Sombrik, multitrack tape colour: y = shape(m) with (tanh(g u + 0.2 bias) - tanh(0.2 bias)) / sqrt(g), then
// l, a one-pole at 250 speed + 7000 Hz, and the HF trim: l + (10^(0.05 tone) - 1)(y - l). Wow depth "wow" ms.
class Sombrik
{
public:
    void update(const float* p, double sampleRate) noexcept
    {
        curve.set(p[0], 0.2f * p[2]);
        headCoefficient = head.coefficient(250.0f * p[1] + 7000.0f, sampleRate);
        depth = p[3];
        trim = trimGain.get(p[4]) - 1.0f;
    }

    float depthMilliseconds() const noexcept { return depth; }

    StereoPair process(ColourChannels& c, StereoPair m, float shaperCoefficient) const noexcept
    {
        const StereoPair y = shape(c, m, curve, shaperCoefficient);
        return { playbackHead(c[0], y.left), playbackHead(c[1], y.right) };
    }

private:
    float playbackHead(ColourChannel& c, float y) const noexcept
    {
        const float l = onePole(c.postFilter, y, headCoefficient, flushThreshold1e20);
        return l + trim * (y - l);
    }

    BiasedTanhCurve curve;
    colourprimitives::ParameterCorner head;
    colourprimitives::DecibelGain trimGain;
    float headCoefficient = 0.0f;
    float depth = 0.0f;
    float trim = 0.0f;
};

// Ethvane, master tape: y = shape(x) with tanh(g u s) / (s sqrt(g)), s = "softness"; then the head bump and
// high trim y + (10^(0.05 bump) - 1) b + (10^(0.05 air) - 1)(y - h), b and h one-poles of y at 90 and 6500 Hz.
class Ethvane
{
public:
    void prepare(double sampleRate) noexcept
    {
        bumpCoefficient = onePoleCoefficient(90.0, sampleRate);
        airCoefficient = onePoleCoefficient(6500.0, sampleRate);
    }

    void update(const float* p, double) noexcept
    {
        curve.set(p[0], p[3], p[3]);
        bump = bumpGain.get(p[1]) - 1.0f;
        air = airGain.get(p[2]) - 1.0f;
    }

    StereoPair process(ColourChannels& c, StereoPair x, float shaperCoefficient) const noexcept
    {
        const StereoPair y = shape(c, x, curve, shaperCoefficient);
        return { equalise(c[0], y.left), equalise(c[1], y.right) };
    }

private:
    float equalise(ColourChannel& c, float y) const noexcept
    {
        const float b = onePole(c.preFilterA, y, bumpCoefficient, flushThreshold1e20);
        const float h = onePole(c.postFilter, y, airCoefficient, flushThreshold1e20);
        return y + bump * b + air * (y - h);
    }

    ScaledTanhCurve curve;
    colourprimitives::DecibelGain bumpGain;
    colourprimitives::DecibelGain airGain;
    float bump = 0.0f;
    float air = 0.0f;
    float bumpCoefficient = 0.0f;
    float airCoefficient = 0.0f;
};

// Mirkol, cassette: y = shape(m) with tanh(g u (1 + age)) / sqrt(g), then l, a one-pole at
// (1 - 0.4 age) bandwidth, plus hiss: l + n noise 0.003 with n drawn from the noise source on every call.
// Flutter depth (0.3 + age) flutter ms.
class Mirkol
{
public:
    void update(const float* p, double sampleRate) noexcept
    {
        const float age = p[1];
        curve.set(p[0], 1.0f + age, 1.0f);
        hiss = p[2];
        depth = (0.3f + age) * p[3];
        bandCoefficient = band.coefficient((1.0f - 0.4f * age) * p[4], sampleRate);
    }

    float depthMilliseconds() const noexcept { return depth; }

    StereoPair process(ColourChannels& c, StereoPair m, float shaperCoefficient,
                       colourprimitives::NoiseSource& noise) const noexcept
    {
        const StereoPair y = shape(c, m, curve, shaperCoefficient);
        // A braced list runs in order: the left channel draws its hiss first.
        return { bandLimitWithHiss(c[0], y.left, noise), bandLimitWithHiss(c[1], y.right, noise) };
    }

private:
    float bandLimitWithHiss(ColourChannel& c, float y, colourprimitives::NoiseSource& noise) const noexcept
    {
        const float l = onePole(c.postFilter, y, bandCoefficient, flushThreshold1e20);
        return l + noise.next() * hiss * 0.003f;
    }

    ScaledTanhCurve curve;
    colourprimitives::ParameterCorner band;
    float bandCoefficient = 0.0f;
    float hiss = 0.0f;
    float depth = 0.0f;
};
} // namespace duzazederu
