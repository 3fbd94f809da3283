#pragma once

#include "SaturationCurves.h"
#include "ToneFilteredClipper.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Tarvesk, cascaded fuzz: the doubled tanh curve driven by "fuzz" and biased by "bias", then a one-pole at "tone".
class Tarvesk : public ToneFilteredClipper<CascadedTanhCurve>
{
public:
    static constexpr std::int32_t catalogId = 28;
    enum Slot : std::size_t
    {
        fuzz,
        bias,
        tone,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "fuzz", "bias", "tone", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Tarvesk's slots follow its catalog row");

    void update(const float* p) noexcept
    {
        curve.set(p[fuzz], p[bias]);
        setTone(p[tone]);
    }
};
} // namespace duzazederu
