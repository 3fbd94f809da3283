#pragma once

#include "engines/common/FastMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

// Small building blocks shared by the reverbs, echoes and modulation products of the time engine.
namespace duzazederu::timeprimitives
{
constexpr double twoPi = 6.283185307179586476925286766559;

// Recirculating states below this magnitude are set to exactly 0 so tails end in true silence.
// 1e-25f is the float nearest to 1e-25 and lies above it, so comparing in float matches the
// comparison against the exact threshold.
constexpr float flushThreshold = 1e-25f;
static_assert(static_cast<double>(flushThreshold) >= 1e-25, "float threshold must not undercut 1e-25");

struct StereoPair
{
    float left;
    float right;
};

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

// One-pole low-pass coefficient: a = 1 - exp(-2 pi min(fc, 0.45 sr) / sr), in double, used in float.
inline float dampingCoefficient(double cornerHz, double sampleRate) noexcept
{
    return static_cast<float>(1.0 - std::exp(-twoPi * std::min(cornerHz, 0.45 * sampleRate) / sampleRate));
}

// A recirculating value below 1e-25 in magnitude becomes exactly 0; any other value passes unchanged.
inline float flushTiny(float value) noexcept
{
    return std::fabs(value) < flushThreshold ? 0.0f : value;
}

// Damping filter: y <- y + (x - y) * a, then |y| < 1e-25 becomes 0. Returns the new y.
inline float damp(float& state, float input, float coefficient) noexcept
{
    state = flushTiny(state + (input - state) * coefficient);
    return state;
}

// Decay gain of a d-sample recirculating path: g = min(10^(-3 d / (T sr)), 0.9995), 60 dB over T seconds.
inline double decayGain(double pathSamples, double decaySeconds, double sampleRate) noexcept
{
    return std::min(std::pow(10.0, -3.0 * pathSamples / (decaySeconds * sampleRate)), 0.9995);
}

// LFO phase: phase <- phase + f / sr, minus its floor, so it stays in [0, 1). increment is f / sr.
inline void advancePhase(double& phase, double increment) noexcept
{
    phase += increment;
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

// A sine LFO: each frame that reads it, phase <- frac(phase + f / sr), and its sine and cosine are those of
// the new phase. Between exact evaluations every 1024 frames, the pair turns by the angle of one step,
// (s, c) <- (s cos d + c sin d, c cos d - s sin d): six operations instead of two polynomials, within 1e-12
// of the exact values. With f / sr in [0, 1) the sum lies below 2, so frac is one rare subtraction of 1
// (exact there) and the phase's frame-to-frame chain is a single addition.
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

    LfoValues advance() noexcept
    {
        phase += step;
        if (phase >= 1.0)
            phase -= 1.0;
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

// Linear congruential noise: state <- state * 1664525 + 1013904223 (mod 2^32);
// sample = (state >> 8) * 2^-23 - 1, in [-1, 1).
inline float nextNoise(std::uint32_t& state) noexcept
{
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

// Soft clip with drive k: tanh(x k) / k, in float.
inline float softClip(float x, float drive = 1.0f) noexcept
{
    return fastmath::tanh(x * drive) / drive;
}

// A soft clip's drive k with its reciprocal, worked out once per drive.
struct SoftClipDrive
{
    float drive = 1.0f;
    float inverse = 1.0f;
};

inline SoftClipDrive softClipDrive(float drive) noexcept
{
    return { drive, 1.0f / drive };
}

// Soft clip of four samples already multiplied by their drives k, given 1 / k for each: tanh(x k) / k per
// sample, the division a product with the rounded 1 / k (one more rounding). Without branches, so that a
// signal hovering about the bend of the curve costs no mispredicted jumps, and the four run side by side.
inline std::array<float, 4> softClipDriven(const std::array<float, 4>& driven,
                                           const std::array<float, 4>& inverseDrives) noexcept
{
    std::array<float, 4> clipped {};
    for (std::size_t i = 0; i < clipped.size(); ++i)
        clipped[i] = fastmath::lanes::tanh(driven[i]) * inverseDrives[i];
    return clipped;
}
} // namespace duzazederu::timeprimitives
