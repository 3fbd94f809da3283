#pragma once

#include "ColourPrimitives.h"
#include "EarlyReflections.h"
#include "ResponseConvolution.h"
#include "catalog/Catalog.h"

#include <algorithm>
#include <array>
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

    StereoPair process(StereoPair x) noexcept { return afterConvolution(convolution.process(x)); }

    // The same over a span: emit(i, dry, wet) takes frame i; the convolution runs a run of frames at a time,
    // which it sums several together, and every frame of a run is read before the first is emitted.
    template <typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Emit&& emit) noexcept
    {
        for (std::int32_t start = 0; start < frames; start += runFrames)
        {
            const std::int32_t count = std::min(runFrames, frames - start);
            convolution.process(left + start, right + start, convolved.data(), static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i)
            {
                const StereoPair dry { left[start + i], right[start + i] };
                emit(start + i, dry, afterConvolution(convolved[static_cast<std::size_t>(i)]));
            }
        }
    }

private:
    static constexpr std::int32_t runFrames = 64;

    StereoPair afterConvolution(StereoPair v) noexcept
    {
        const StereoPair l = lowCut.process(v, lowCoefficient);
        const StereoPair z = highCut.process({ v.left - l.left, v.right - l.right }, highCoefficient);
        return reflections.process(z, roomLevel);
    }

    ResponseConvolution convolution;
    std::array<StereoPair, runFrames> convolved {};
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
