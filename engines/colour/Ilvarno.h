#pragma once

#include "ColourPrimitives.h"
#include "LevelDependentGain.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Ilvarno, vocal presence: a gain G shared by both channels that rides the level as "front" says, and per
// channel y = (x + (10^(0.05 weight) - 1) b + (10^(0.05 clarity) - 1)(x - h)) G, with b a one-pole of x at
// "body" and h one at 3.5 kHz: "weight" lifts the band below the body corner, "clarity" the band above 3.5 kHz.
class Ilvarno
{
public:
    static constexpr std::int32_t catalogId = 49;
    enum Slot : std::size_t
    {
        front,
        clarity,
        weight,
        body,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "front", "clarity", "weight", "body", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Ilvarno's slots follow its catalog row");

    void prepare(double sampleRate) noexcept
    {
        rate = sampleRate;
        clarityCoefficient = onePoleCoefficient(3500.0, sampleRate);
        level.prepare(sampleRate);
        bodyBand.reset();
        clarityBand.reset();
    }

    void update(const float* p) noexcept
    {
        level.setFront(p[front]);
        clarityBoost = clarityGain.get(p[clarity]) - 1.0f;
        weightBoost = weightGain.get(p[weight]) - 1.0f;
        bodyCoefficient = bodyCorner.coefficient(p[body], rate);
    }

    StereoPair process(StereoPair x) noexcept
    {
        const float g = level.next(x);
        const StereoPair b = bodyBand.process(x, bodyCoefficient);
        const StereoPair h = clarityBand.process(x, clarityCoefficient);
        return { (x.left + weightBoost * b.left + clarityBoost * (x.left - h.left)) * g,
                 (x.right + weightBoost * b.right + clarityBoost * (x.right - h.right)) * g };
    }

private:
    LevelDependentGain level;
    colourprimitives::StereoOnePole bodyBand;
    colourprimitives::StereoOnePole clarityBand;
    colourprimitives::ParameterCorner bodyCorner;
    colourprimitives::DecibelGain clarityGain;
    colourprimitives::DecibelGain weightGain;
    double rate = 48000.0;
    float bodyCoefficient = 0.0f;
    float clarityCoefficient = 0.0f;
    float clarityBoost = 0.0f;
    float weightBoost = 0.0f;
};
} // namespace duzazederu
