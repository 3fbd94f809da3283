#pragma once

#include "TapeTransport.h"
#include "WaveshapingStage.h"
#include "catalog/Catalog.h"
#include "engines/common/StereoPair.h"

#include <cstdint>

namespace duzazederu
{
// The front and the end of a product that plays from tape: the input is recorded and played back by the
// transport, wow and flutter included, and the playback saturated through the waveshaping stage with the
// product's curve; the product's own filters follow, then the DC blockers. The latency is the product row's:
// the transport plays back ahead of it by the oversampler's delay.
class TapeMachine
{
public:
    void prepare(double sampleRate, std::int32_t catalogId)
    {
        transport.prepare(sampleRate, duzazederu::latencySamples(traitsOf(catalogId).latency, sampleRate),
                          WaveshapingStage::latency);
        shaping.prepare(sampleRate);
    }

    std::int32_t latencySamples() const noexcept { return transport.latencySamples(); }

    // Records the frame and replaces dry with the frame recorded the latency before; returns the playback, its
    // read point wandering by the depth in milliseconds, through the curve.
    template <typename Curve>
    StereoPair play(StereoPair& dry, float depthMilliseconds, const Curve& curve) noexcept
    {
        dry = transport.record(dry);
        return shaping.shape(transport.play(depthMilliseconds), curve);
    }

    StereoPair blockDc(StereoPair y) noexcept { return shaping.blockDc(y); }

private:
    TapeTransport transport;
    WaveshapingStage shaping;
};
} // namespace duzazederu
