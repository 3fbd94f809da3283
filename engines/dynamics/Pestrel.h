#pragma once

#include "Chunks.h"
#include "ControlCaches.h"
#include "ProductFrame.h"
#include "StereoBiquad.h"
#include "catalog/Catalog.h"

#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// A split-band de-esser. A band-pass at "frequency" with Q "width" feeds a fixed 8:1 compressor (6 dB knee)
// whose reduction, at most "range", is taken out of the band alone: y = x - (1 - g(-GR)) band. "listen"
// crossfades to the unattenuated band.
class Pestrel
{
public:
    static constexpr std::int32_t catalogId = 8;
    enum Slot : std::size_t
    {
        frequency,
        threshold,
        range,
        listen,
        width,
        release,
        mix
    };
    static constexpr const char* parameterIds[] = { "frequency", "threshold", "range", "listen",
                                                    "width",     "release",   "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Pestrel's slots follow its catalog row");

    // A chunk's band: the guarded input, the band-pass output and the follower's level after each frame.
    struct Band
    {
        explicit Band(Span chunk) noexcept : dry(chunk) {}

        DryChunk dry;
        Chunk left;
        Chunk right;
        Chunk levels;
    };
    struct Cut;
    using CutLoop = void (*)(const Cut&, const Band&, Span) noexcept;

    Pestrel() noexcept;

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return meter; }

    void useBaselineBuild() noexcept;

private:
    // The cut's loop, built for this processor.
    CutLoop cutLoop;
    double rate = fallbackRate;
    // The band-pass and the band's level follower.
    StereoBiquad bandFilter;
    float envelope = 0.0f;
    FollowerCoefficientCache attackCoefficients;
    FollowerCoefficientCache releaseCoefficients;
    Meters meter;
};
} // namespace duzazederu::dynamics
