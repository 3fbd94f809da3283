#pragma once

#include <cmath>

// A value derived from one control (and the sample rate), recomputed only when an argument changes,
// so a settled control costs a comparison instead of an exp or a pow. The first call always computes.
namespace duzazederu::dynamics
{
template <float (*Compute)(float)>
class ControlCache
{
public:
    float get(float control) noexcept
    {
        if (!(control == cachedControl))
        {
            cachedControl = control;
            value = Compute(control);
        }
        return value;
    }

private:
    float cachedControl = std::nanf("");
    float value = 0.0f;
};

template <float (*Compute)(float, double)>
class RateControlCache
{
public:
    float get(float control, double sampleRate) noexcept
    {
        if (!(control == cachedControl) || sampleRate != cachedRate)
        {
            cachedControl = control;
            cachedRate = sampleRate;
            value = Compute(control, sampleRate);
        }
        return value;
    }

private:
    float cachedControl = std::nanf("");
    double cachedRate = 0.0;
    float value = 0.0f;
};
} // namespace duzazederu::dynamics
