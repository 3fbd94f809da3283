#pragma once

#include "SaturationCurves.h"
#include "ToneFilteredClipper.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Helmiro, diode-style clipper: the diode curve driven by "drive" with its negative half scaled by "symmetry",
// then a one-pole at "tone".
class Helmiro : public ToneFilteredClipper<DiodeCurve>
{
public:
    static constexpr std::int32_t catalogId = 27;
    enum Slot : std::size_t
    {
        drive,
        symmetry,
        tone,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "drive", "symmetry", "tone", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Helmiro's slots follow its catalog row");

    void update(const float* p) noexcept
    {
        curve.set(p[drive], p[symmetry]);
        setTone(p[tone]);
    }
};
} // namespace duzazederu
