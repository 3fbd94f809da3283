#pragma once

#include "HalfBandFir.h"
#include "StereoPair.h"

#include <cstddef>
#include <cstdint>

// Four-times oversampled waveshaper for both channels of a frame: up to twice the rate and again to four times
// through linear-phase half-bands, the caller's curve on every sub-sample, and down through the same two
// half-bands. Designs, as fractions of the base rate sr:
// - between sr and 2 sr, K = 9 (35 taps, Kaiser beta 4): flat within 0.1 dB to 0.41 sr (18 kHz at 44.1 kHz);
// - between 2 sr and 4 sr, K = 3 (11 taps, beta 5).
// Together they leave fewer aliases than the curve's own harmonics above twice the oversampled Nyquist
// frequency fold back, which no four-times oversampler can remove.
// A straight line comes out delayed by exactly `latency` frames with linear phase: the up- and down-samplers
// delay by 4 K1 - 1 frames at 2 sr and 4 K2 - 1 at 4 sr, and one frame at each higher rate makes the sum whole.
namespace duzazederu
{
class OversampledWaveshaper
{
public:
    static constexpr int factor = 4;
    static constexpr std::int32_t latency = 21;

    template <typename Curve>
    StereoPair process(StereoPair input, const Curve& curve) noexcept
    {
        const auto twice = upTo2x.process(input);
        const auto early = upTo4x.process(carried2x);
        const auto late = upTo4x.process(twice.first);
        carried2x = twice.second;
        // Four sub-samples per channel, left ones first, one sub-sample late.
        float v[2 * factor] = { carried4x.left,  early.first.left,  early.second.left,  late.first.left,
                                carried4x.right, early.first.right, early.second.right, late.first.right };
        carried4x = late.second;
        // Kept a loop, which vectorises: unrolled in a caller's frame loop, a small curve runs sample by sample.
#pragma GCC unroll 1
        for (int i = 0; i < 2 * factor; ++i)
            v[i] = curve(v[i]);
        const StereoPair first = downFrom4x.process({ v[0], v[4] }, { v[1], v[5] });
        const StereoPair second = downFrom4x.process({ v[2], v[6] }, { v[3], v[7] });
        return downFrom2x.process(first, second);
    }

    void reset() noexcept
    {
        upTo2x.reset();
        upTo4x.reset();
        downFrom4x.reset();
        downFrom2x.reset();
        carried2x = {};
        carried4x = {};
    }

private:
    static constexpr std::size_t baseRateK = 9;
    static constexpr double baseRateBeta = 4.0;
    static constexpr std::size_t doubleRateK = 3;
    static constexpr double doubleRateBeta = 5.0;
    static_assert(latency == 2 * baseRateK + doubleRateK, "(4 K1 - 1) / 2 + (4 K2 - 1) / 4 + 1/2 + 1/4 frames");

    halfband::Upsampler<baseRateK> upTo2x { baseRateBeta };
    halfband::Upsampler<doubleRateK> upTo4x { doubleRateBeta };
    halfband::Downsampler<doubleRateK> downFrom4x { doubleRateBeta };
    halfband::Downsampler<baseRateK> downFrom2x { baseRateBeta };
    StereoPair carried2x {};
    StereoPair carried4x {};
};
} // namespace duzazederu
