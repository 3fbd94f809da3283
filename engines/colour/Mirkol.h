#pragma once

#include "ColourPrimitives.h"
#include "SaturationCurves.h"
#include "TapeMachine.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu
{
// Mirkol, cassette. The input plays from a tape transport with flutter depth (0.3 + age) flutter ms, m; then
// y = shape(m) with tanh(g u (1 + age)) / sqrt(g), l a one-pole of y at (1 - 0.4 age) bandwidth, plus hiss:
// l + n noise 0.003, through the DC blockers. n comes from the product's own noise source, two draws per frame
// (left first) whatever the hiss level; a new prepare continues its sequence.
class Mirkol
{
public:
    static constexpr std::int32_t catalogId = 23;
    enum Slot : std::size_t
    {
        drive,
        age,
        noise,
        flutter,
        bandwidth,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "drive", "age", "noise", "flutter", "bandwidth", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Mirkol's slots follow its catalog row");

    void prepare(double sampleRate)
    {
        rate = sampleRate;
        machine.prepare(sampleRate, catalogId);
        band.reset();
    }

    std::int32_t latencySamples() const noexcept { return machine.latencySamples(); }

    void update(const float* p) noexcept
    {
        const float ageing = p[age];
        curve.set(p[drive], 1.0f + ageing, 1.0f);
        hiss = p[noise];
        depth = (0.3f + ageing) * p[flutter];
        bandCoefficient = bandCorner.coefficient((1.0f - 0.4f * ageing) * p[bandwidth], rate);
    }

    // Emits each frame's wet frame with the frame the tape recorded the latency before as its dry frame.
    template <typename Emit>
    void processSpan(const float* left, const float* right, std::int32_t frames, Emit&& emit) noexcept
    {
        const auto hissed = [this](StereoPair y) {
            const StereoPair l = band.process(y, bandCoefficient);
            // A braced list runs in order: the left channel draws its hiss first.
            return StereoPair { l.left + hissSource.next() * hiss * 0.003f,
                                l.right + hissSource.next() * hiss * 0.003f };
        };
        machine.play(left, right, frames, depth, curve, hissed, emit);
    }

private:
    TapeMachine machine;
    ScaledTanhCurve curve;
    colourprimitives::StereoOnePole band;
    colourprimitives::ParameterCorner bandCorner;
    colourprimitives::NoiseSource hissSource;
    double rate = 48000.0;
    float bandCoefficient = 0.0f;
    float hiss = 0.0f;
    float depth = 0.0f;
};
} // namespace duzazederu
