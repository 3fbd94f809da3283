#pragma once

#include "ColourChannel.h"
#include "ColourPrimitives.h"
#include "SaturationCurves.h"

// The six saturators, catalog ids 24 to 29. Each turns a channel's input x into y, which the colour
// frame passes through its DC blocker; "shape" is the channel's oversampled waveshaper with the product's
// curve. update() takes the product's values in descriptor order once per frame; a product with a filter at
// a fixed corner sets it in prepare(). process() runs both channels, each with its own memories.
namespace duzazederu
{
// Drestan, asymmetric tube-style colour: y = shape(x) with the biased tanh curve, then a tilt
// y + (y - t) tone 0.75 around t, a 3 kHz one-pole of y.
class Drestan
{
public:
    void prepare(double sampleRate) noexcept
    {
        tiltCoefficient = onePoleCoefficient(3000.0, sampleRate);
    }

    void update(const float* p, double) noexcept
    {
        curve.set(p[0], p[1]);
        tone = p[2];
    }

    StereoPair process(ColourChannels& c, StereoPair x, float shaperCoefficient) const noexcept
    {
        const StereoPair y = shape(c, x, curve, shaperCoefficient);
        return { tilt(c[0], y.left), tilt(c[1], y.right) };
    }

private:
    float tilt(ColourChannel& c, float y) const noexcept
    {
        const float t = onePole(c.postFilter, y, tiltCoefficient, flushThreshold1e20);
        return y + (y - t) * tone * 0.75f;
    }

    BiasedTanhCurve curve;
    float tone = 0.0f;
    float tiltCoefficient = 0.0f;
};

// Quilbar, frequency-dependent saturation: s = x + (10^(0.05 low) - 1) l with l a 180 Hz one-pole of x,
// y = shape(s) with tanh, then a one-pole at "damp".
class Quilbar
{
public:
    void prepare(double sampleRate) noexcept
    {
        lowCoefficient = onePoleCoefficient(180.0, sampleRate);
    }

    void update(const float* p, double sampleRate) noexcept
    {
        curve.set(p[0], 1.0f, 1.0f);
        lowBoost = lowGain.get(p[1]) - 1.0f;
        dampCoefficient = damp.coefficient(p[2], sampleRate);
    }

    StereoPair process(ColourChannels& c, StereoPair x, float shaperCoefficient) const noexcept
    {
        const StereoPair y = shape(c, { emphasise(c[0], x.left), emphasise(c[1], x.right) }, curve, shaperCoefficient);
        return { onePole(c[0].postFilter, y.left, dampCoefficient, flushThreshold1e20),
                 onePole(c[1].postFilter, y.right, dampCoefficient, flushThreshold1e20) };
    }

private:
    float emphasise(ColourChannel& c, float x) const noexcept
    {
        return x + lowBoost * onePole(c.preFilterA, x, lowCoefficient, flushThreshold1e20);
    }

    ScaledTanhCurve curve;
    colourprimitives::DecibelGain lowGain;
    colourprimitives::ParameterCorner damp;
    float lowBoost = 0.0f;
    float lowCoefficient = 0.0f;
    float dampCoefficient = 0.0f;
};

// Vospra, pre-emphasis console colour: x' = x 10^(0.05 input), s = x' + (10^(0.05 tone) - 1)(x' - l) with l a
// 1.5 kHz one-pole of x', y = shape(s) with the arctangent curve driven by "drive". No filter follows.
class Vospra
{
public:
    void prepare(double sampleRate) noexcept
    {
        emphasisCoefficient = onePoleCoefficient(1500.0, sampleRate);
    }

    void update(const float* p, double) noexcept
    {
        inputLevel = inputGain.get(p[0]);
        emphasis = toneGain.get(p[1]) - 1.0f;
        curve.set(p[2]);
    }

    StereoPair process(ColourChannels& c, StereoPair x, float shaperCoefficient) const noexcept
    {
        return shape(c, { emphasise(c[0], x.left), emphasise(c[1], x.right) }, curve, shaperCoefficient);
    }

private:
    float emphasise(ColourChannel& c, float x) const noexcept
    {
        const float scaled = x * inputLevel;
        const float l = onePole(c.preFilterA, scaled, emphasisCoefficient, flushThreshold1e20);
        return scaled + emphasis * (scaled - l);
    }

    ArctangentCurve curve;
    colourprimitives::DecibelGain inputGain;
    colourprimitives::DecibelGain toneGain;
    float inputLevel = 1.0f;
    float emphasis = 0.0f;
    float emphasisCoefficient = 0.0f;
};

// Shared by the clippers that end in a one-pole at their "tone" corner: y = shape(x), then the one-pole.
template <typename Curve>
class ToneFilteredClipper
{
public:
    StereoPair process(ColourChannels& c, StereoPair x, float shaperCoefficient) const noexcept
    {
        const StereoPair y = shape(c, x, curve, shaperCoefficient);
        return { onePole(c[0].postFilter, y.left, toneCoefficient, flushThreshold1e20),
                 onePole(c[1].postFilter, y.right, toneCoefficient, flushThreshold1e20) };
    }

protected:
    void setTone(float cornerHz, double sampleRate) noexcept
    {
        toneCoefficient = tone.coefficient(cornerHz, sampleRate);
    }

    Curve curve;

private:
    colourprimitives::ParameterCorner tone;
    float toneCoefficient = 0.0f;
};

// Helmiro, diode-style clipper: the diode curve driven by "drive" with its negative half scaled by
// "symmetry", then a one-pole at "tone".
class Helmiro : public ToneFilteredClipper<DiodeCurve>
{
public:
    void update(const float* p, double sampleRate) noexcept
    {
        curve.set(p[0], p[1]);
        setTone(p[2], sampleRate);
    }
};

// Tarvesk, cascaded fuzz: the doubled tanh curve driven by "fuzz" and biased by "bias", then a one-pole
// at "tone".
class Tarvesk : public ToneFilteredClipper<CascadedTanhCurve>
{
public:
    void update(const float* p, double sampleRate) noexcept
    {
        curve.set(p[0], p[1]);
        setTone(p[2], sampleRate);
    }
};

// Ulbrana, symmetric wavefolder: y = shape(x) with the triangle folder ("fold", "symmetry", "offset").
// No filter follows.
class Ulbrana
{
public:
    void update(const float* p, double) noexcept { curve.set(p[0], p[1], p[2]); }

    StereoPair process(ColourChannels& c, StereoPair x, float shaperCoefficient) const noexcept
    {
        return shape(c, x, curve, shaperCoefficient);
    }

private:
    TriangleFolderCurve curve;
};
} // namespace duzazederu
