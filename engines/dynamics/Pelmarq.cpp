#include "Pelmarq.h"

#include "Chunks.h"
#include "Decibels.h"

namespace duzazederu::dynamics
{
namespace
{
constexpr float rootHalf = 0.70710677f;

void design(BiquadSlot& slot, const BiquadRequest& r) noexcept
{
    slot.design(r.kind, r.frequency, r.q, r.gainDb, r.sampleRate);
}
} // namespace

void Pelmarq::prepare(double sampleRate) noexcept
{
    rate = sampleRate;
    midLow.reset();
    sideLow.reset();
    midHigh.reset();
    sideHigh.reset();
}

void Pelmarq::process(const float* p, Span span) noexcept
{
    const std::array<BiquadRequest, 2> mid = path(p, mid_low, mid_high, rate);
    const std::array<BiquadRequest, 2> side = path(p, side_low, side_high, rate);
    design(midLow, mid[0]);
    design(midHigh, mid[1]);
    design(sideLow, side[0]);
    design(sideHigh, side[1]);
    const float gain = outputGains.at(p[output]);
    runFrames(span, p[mix] * 0.01f, [&](float l, float r) {
        const float m = midHigh.process(midLow.process((l + r) * rootHalf));
        const float s = sideHigh.process(sideLow.process((l - r) * rootHalf));
        return StereoPair { (m + s) * rootHalf * gain, (m - s) * rootHalf * gain };
    });
}

ResponseCurves Pelmarq::response(const float* p, double sampleRate, const BandGains&) noexcept
{
    const double gain = decibelsToGain(p[output]);
    const double mixAmount = p[mix] * 0.01f;
    return { { chainResponse(path(p, mid_low, mid_high, sampleRate), sampleRate, gain, mixAmount),
               chainResponse(path(p, side_low, side_high, sampleRate), sampleRate, gain, mixAmount) },
             2 };
}
} // namespace duzazederu::dynamics
