#pragma once

#include "engines/common/FastMath.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Small building blocks shared by the reverbs, echoes and modulation products of the time engine.
namespace duzazederu::timeprimitives
{
// samples = ms * 0.001 * sr, in double.
inline double millisecondsToSamples(double milliseconds, double sampleRate) noexcept
{
    return milliseconds * 0.001 * sampleRate;
}

// Width stage: mid = (l + r) / 2, side = (l - r) / 2 * width; returns (mid + side, mid - side).
inline StereoPair widen(float left, float right, float width) noexcept
{
    const float mid = (left + right) * 0.5f;
    const float side = (left - right) * 0.5f * width;
    return { mid + side, mid - side };
}

// Balance r in [-1, 1]: above 0 the left side is scaled by 1 - r, below 0 the right side by 1 + r.
inline StereoPair balance(StereoPair pair, float r) noexcept
{
    if (r > 0.0f)
        pair.left *= 1.0f - r;
    else if (r < 0.0f)
        pair.right *= 1.0f + r;
    return pair;
}

// An output level in dB as a gain, 10^(0.05 dB), computed in double.
inline float decibelsToGain(float decibels) noexcept
{
    return static_cast<float>(std::pow(10.0, 0.05 * static_cast<double>(decibels)));
}

// Decay gain of a d-sample recirculating path: g = min(10^(-3 d / (T sr)), 0.9995), 60 dB over T seconds.
inline double decayGain(double pathSamples, double decaySeconds, double sampleRate) noexcept
{
    return std::min(std::pow(10.0, -3.0 * pathSamples / (decaySeconds * sampleRate)), 0.9995);
}

// LFO phase: phase <- phase + f / sr, minus its floor, so it stays in [0, 1). increment is f / sr. The floor
// is 0 on most frames, and then skipped: subtracting 0 would change nothing.
inline void advancePhase(double& phase, double increment) noexcept
{
    phase += increment;
    if (!(phase >= 0.0 && phase < 1.0)) [[unlikely]]
        phase -= std::floor(phase);
}

// sin(2 pi phase) and cos(2 pi phase) of an LFO.
struct LfoValues
{
    double sine;
    double cosine;
};

// An LFO o of a cycle ahead of another: sin(2 pi (phase + o)) = sine cos(2 pi o) + cosine sin(2 pi o).
struct LfoLead
{
    double cosine = 1.0;
    double sine = 0.0;

    double apply(LfoValues lfo) const noexcept { return lfo.sine * cosine + lfo.cosine * sine; }
};

inline LfoLead lfoLead(double turns) noexcept
{
    return { fastmath::cosTurns(turns), fastmath::sinTurns(turns) };
}

// The reverbs that move their reads do it at this LFO rate, Hz.
constexpr double reverbLfoHz = 0.19;

// A sine LFO: each frame that reads it, phase <- frac(phase + f / sr), and its sine and cosine are those of
// the new phase. Between exact evaluations every 1024 frames, the pair turns by the angle of one step,
// (s, c) <- (s cos d + c sin d, c cos d - s sin d): six operations instead of two polynomials, within 1e-12
// of the exact values. With f / sr in (-1, 1) the sum lies in (-1, 2), so frac is one rare addition or
// subtraction of 1 (exact there) and the phase's frame-to-frame chain is a single addition.
class Lfo
{
public:
    static constexpr std::int32_t framesPerEvaluation = 1024;

    // Phase 0 and the increment f / sr, in [0, 1).
    void reset(double increment) noexcept
    {
        step = increment;
        turn = lfoLead(increment);
        phase = 0.0;
        now = { 0.0, 1.0 };
        framesToEvaluation = 0;
    }

    // Keeps the phase and moves on by the new increment f / sr, in (-1, 1), from the next frame on, which is
    // evaluated exactly.
    void retune(double increment) noexcept
    {
        if (increment == step)
            return;
        step = increment;
        turn = lfoLead(increment);
        framesToEvaluation = 0;
    }

    // The phase of the last frame, in [0, 1).
    double turns() const noexcept { return phase; }

    LfoValues advance() noexcept
    {
        phase += step;
        if (phase >= 1.0)
            phase -= 1.0;
        else if (phase < 0.0)
            phase += 1.0;
        if (framesToEvaluation == 0)
        {
            now = { fastmath::sinTurns(phase), fastmath::cosTurns(phase) };
            framesToEvaluation = framesPerEvaluation;
        }
        else
        {
            now = { turn.apply(now), now.cosine * turn.cosine - now.sine * turn.sine };
        }
        --framesToEvaluation;
        return now;
    }

private:
    double step = 0.0;
    LfoLead turn;
    double phase = 0.0;
    LfoValues now { 0.0, 1.0 };
    std::int32_t framesToEvaluation = 0;
};

// The LFO of a product's rate control, in Hz: each frame the Lfo's phase moves on by rate / sr.
class RateLfo
{
public:
    // Phase 0 at the rate sr.
    void prepare(double sampleRate) noexcept
    {
        rate = sampleRate;
        steps.forget();
        lfo.reset(0.0);
    }

    LfoValues advance(float hz) noexcept
    {
        lfo.retune(steps.get(hz, [this](float f) { return f / rate; }));
        return lfo.advance();
    }

private:
    double rate = 48000.0;
    LastValueCache<float, double> steps;
    Lfo lfo;
};

// Linear congruential noise: state <- state * 1664525 + 1013904223 (mod 2^32);
// sample = (state >> 8) * 2^-23 - 1, in [-1, 1).
inline float nextNoise(std::uint32_t& state) noexcept
{
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
}
} // namespace duzazederu::timeprimitives
