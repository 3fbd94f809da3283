#pragma once

#include "ColourPrimitives.h"
#include "EarlyReflections.h"
#include "ResponseConvolution.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu
{
// Kesmira, cabinet response and early reflections: each channel convolved with the cabinet response (the user's,
// or the procedural one made at the first prepare without one), v; the low cut u = v - l with l a one-pole of v
// at "lowcut"; the high cut z, a one-pole of u at "highcut"; then the two-tap room scaled by "room".
class Kesmira
{
public:
    static constexpr std::int32_t catalogId = 53;
    enum Slot : std::size_t
    {
        lowcut,
        highcut,
        room,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "lowcut", "highcut", "room", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Kesmira's slots follow its catalog row");
    static_assert(traitsOf(catalogId).cabinetResponse, "Kesmira's catalog row lets it take a cabinet response");

    void prepare(double sampleRate);

    void setImpulseResponse(const float* samples, std::size_t count) { convolution.setResponse(samples, count); }
    const std::vector<float>& impulseResponse() const noexcept { return convolution.response(); }

    void update(const float* p) noexcept
    {
        lowCoefficient = lowCorner.coefficient(p[lowcut], rate);
        highCoefficient = highCorner.coefficient(p[highcut], rate);
        roomLevel = p[room];
    }

    StereoPair process(StereoPair x) noexcept
    {
        const StereoPair v = convolution.process(x);
        const StereoPair l = lowCut.process(v, lowCoefficient);
        const StereoPair z = highCut.process({ v.left - l.left, v.right - l.right }, highCoefficient);
        return reflections.process(z, roomLevel);
    }

private:
    ResponseConvolution convolution;
    colourprimitives::StereoOnePole lowCut;
    colourprimitives::StereoOnePole highCut;
    colourprimitives::ParameterCorner lowCorner;
    colourprimitives::ParameterCorner highCorner;
    EarlyReflections reflections;
    double rate = 48000.0;
    float lowCoefficient = 0.0f;
    float highCoefficient = 0.0f;
    float roomLevel = 0.0f;
};
} // namespace duzazederu
