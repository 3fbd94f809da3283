#pragma once

#include "ColourPrimitives.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Zorvida, digital degradation: a jittered sample-and-hold with requantisation, then a smoothing one-pole at
// "filter". The clock phase advances by min(sr, rate) / sr per frame; on reaching 1 it becomes
// phase - 1 + n jitter 0.05 (n from the product's own noise source, which a new prepare continues) and both
// held samples become round(in Q) / Q with Q = 2^(round(bits) - 1). No waveshaper and no DC blocker.
class Zorvida
{
public:
    static constexpr std::int32_t catalogId = 30;
    enum Slot : std::size_t
    {
        bits,
        rate,
        jitter,
        filter,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "bits", "rate", "jitter", "filter", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Zorvida's slots follow its catalog row");

    void prepare(double sampleRate) noexcept
    {
        hostRate = sampleRate;
        clockPhase = 0.0;
        held = { 0.0f, 0.0f };
        smoothing.reset();
    }

    void update(const float* p) noexcept
    {
        clockStep = std::min(hostRate, static_cast<double>(p[rate])) / hostRate;
        jitterDepth = p[jitter];
        levelsPerUnit = quantisation.get(p[bits], [](float b) { return std::pow(2.0f, std::round(b) - 1.0f); });
        unitsPerLevel = 1.0f / levelsPerUnit;
        smoothingCoefficient = smoothingCorner.coefficient(p[filter], hostRate);
    }

    // The tick's work is done on every frame and kept only on a tick: below the host's rate the clock ticks on
    // frames that jitter makes unpredictable, where a branch would often be mispredicted. Q is a power of 2,
    // so dividing by it and multiplying by 1 / Q give the same number.
    StereoPair process(StereoPair in) noexcept
    {
        const double advanced = clockPhase + clockStep;
        const bool tick = advanced >= 1.0;
        colourprimitives::NoiseSource drawn = jitterSource;
        const double wrapped = advanced - 1.0 + static_cast<double>(drawn.next() * jitterDepth * 0.05f);
        const StereoPair sampled { std::round(in.left * levelsPerUnit) * unitsPerLevel,
                                   std::round(in.right * levelsPerUnit) * unitsPerLevel };
        clockPhase = tick ? wrapped : advanced;
        jitterSource = tick ? drawn : jitterSource;
        held.left = tick ? sampled.left : held.left;
        held.right = tick ? sampled.right : held.right;
        return smoothing.process(held, smoothingCoefficient);
    }

private:
    // Q for the current "bits".
    LastValueCache<float, float> quantisation;
    colourprimitives::ParameterCorner smoothingCorner;
    colourprimitives::StereoOnePole smoothing;
    colourprimitives::NoiseSource jitterSource;
    StereoPair held { 0.0f, 0.0f };
    double hostRate = 48000.0;
    double clockPhase = 0.0;
    double clockStep = 0.0;
    float jitterDepth = 0.0f;
    float levelsPerUnit = 1.0f;
    float unitsPerLevel = 1.0f;
    float smoothingCoefficient = 0.0f;
};
} // namespace duzazederu
