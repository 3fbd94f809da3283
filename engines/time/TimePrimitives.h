#pragma once

#include <algorithm>
#include <cmath>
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

// The same coefficient, recomputed only when the corner (or the rate) differs from the last call.
class DampingCoefficientCache
{
public:
    float get(float cornerHz, double sampleRate) noexcept
    {
        if (cornerHz != corner || sampleRate != rate)
        {
            corner = cornerHz;
            rate = sampleRate;
            coefficient = dampingCoefficient(static_cast<double>(cornerHz), sampleRate);
        }
        return coefficient;
    }

private:
    float corner = -1.0f;
    double rate = 0.0;
    float coefficient = 0.0f;
};

// The value of a costly function of smoothed controls, evaluated again only when the key changes, so
// the result is always the function's own value for the current key.
template <typename Key, typename Value>
class Remembered
{
public:
    template <typename Compute>
    const Value& get(const Key& key, Compute compute)
    {
        if (!known || !(key == lastKey))
        {
            lastKey = key;
            value = compute(key);
            known = true;
        }
        return value;
    }

    // Called when something the function depends on besides the key changes, such as the rate.
    void forget() noexcept { known = false; }

private:
    Key lastKey {};
    Value value {};
    bool known = false;
};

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

// Sine LFO value sin(2 pi (phase + offset)), in double.
inline double lfoSine(double phase, double offset = 0.0) noexcept
{
    return std::sin(twoPi * (phase + offset));
}

// Linear congruential noise: state <- state * 1664525 + 1013904223 (mod 2^32);
// sample = (state >> 8) * 2^-23 - 1, in [-1, 1).
inline float nextNoise(std::uint32_t& state) noexcept
{
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

// Soft clip with drive k: tanh(x k) / k, the tanh taken in double on the float product.
inline float softClip(float x, float drive = 1.0f) noexcept
{
    return static_cast<float>(std::tanh(static_cast<double>(x * drive))) / drive;
}
} // namespace duzazederu::timeprimitives
