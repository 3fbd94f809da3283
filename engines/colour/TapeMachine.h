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

    // Records each input frame and plays back, the read point wandering by the depth in milliseconds, through
    // the curve, after(y) and the DC blockers; emit(i, dry, wet) takes frame i's wet frame with the frame
    // recorded the latency before as its dry frame.
    template <typename Curve, typename After, typename Emit>
    void play(const float* left, const float* right, std::int32_t frames, float depthMilliseconds, const Curve& curve,
              After&& after, Emit&& emit) noexcept
    {
        shaping.runReplacingDry(
            left, right, frames,
            [&](StereoPair& dry) {
            dry = transport.record(dry);
            return transport.play(depthMilliseconds);
            },
            curve, after, emit);
    }

private:
    TapeTransport transport;
    WaveshapingStage shaping;
};
} // namespace duzazederu
