#pragma once

#include "ChainResponse.h"
#include "ControlCaches.h"
#include "ProductFrame.h"
#include "catalog/Catalog.h"
#include "engines/common/Biquad.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// Shelves on an orthonormal mid/side pair: M = (L + R) / sqrt 2, S = (L - R) / sqrt 2, each through its own low
// shelf at "low_freq" and high shelf at "high_freq" (slope 0.7), then L = (M' + S') / sqrt 2, R = (M' - S') / sqrt 2
// and the output gain. Encoding and decoding multiply to 1, so flat shelves give the input back.
class Pelmarq
{
public:
    static constexpr std::int32_t catalogId = 18;
    enum Slot : std::size_t
    {
        mid_low,
        mid_high,
        side_low,
        side_high,
        low_freq,
        high_freq,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "mid_low",  "mid_high",  "side_low", "side_high",
                                                    "low_freq", "high_freq", "output",   "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Pelmarq's slots follow its catalog row");

    // A path's low shelf then its high shelf, with the gains of its two controls.
    static std::array<BiquadRequest, 2> path(const float* p, Slot lowGain, Slot highGain, double sampleRate) noexcept
    {
        return { { { BiquadKind::lowShelf, p[low_freq], 0.7, p[lowGain], sampleRate },
                   { BiquadKind::highShelf, p[high_freq], 0.7, p[highGain], sampleRate } } };
    }

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    // The mid path, then the side path.
    static ResponseCurves response(const float* p, double sampleRate, const BandGains&) noexcept;

    const Meters& meters() const noexcept { return silent; }

private:
    double rate = fallbackRate;
    // One section per path and shelf.
    BiquadSlot midLow;
    BiquadSlot sideLow;
    BiquadSlot midHigh;
    BiquadSlot sideHigh;
    DecibelGainCache outputGains;
    Meters silent;
};
} // namespace duzazederu::dynamics
