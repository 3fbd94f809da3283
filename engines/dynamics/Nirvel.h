#pragma once

#include "ChainResponse.h"
#include "Chunks.h"
#include "ControlCaches.h"
#include "DynamicBell.h"
#include "ProductFrame.h"
#include "StereoBiquad.h"
#include "catalog/Catalog.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// Four dynamic bells at 120, 600, 2800 and 9000 Hz (times "frequency", all with Q "q"). Each band listens to the
// dry input through its own band-pass; its peak follower (5 ms up, 100 ms down) sets
// amount = (levelDb - threshold) / 18 within 0..1, and the band's bell gain is amount x range dB. The bells run
// in series. The gain reduction is the deepest cut, the band values the four bell gains.
class Nirvel
{
public:
    static constexpr std::int32_t catalogId = 17;
    enum Slot : std::size_t
    {
        range1,
        range2,
        range3,
        range4,
        frequency,
        q,
        threshold,
        mix
    };
    static constexpr const char* parameterIds[] = { "range1",    "range2", "range3",    "range4",
                                                    "frequency", "q",      "threshold", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Nirvel's slots follow its catalog row");

    static constexpr std::size_t bandCount = 4;
    static constexpr std::array<double, bandCount> centres { 120.0, 600.0, 2800.0, 9000.0 };

    // Band k's bell at a gain, and its detector.
    static BiquadRequest bell(const float* p, std::size_t band, float gainDb, double sampleRate) noexcept
    {
        return { BiquadKind::peaking, centres[band] * p[frequency], p[q], gainDb, sampleRate };
    }
    static BiquadRequest detector(const float* p, std::size_t band, double sampleRate) noexcept
    {
        return { BiquadKind::bandPass, centres[band] * p[frequency], p[q], 0.0, sampleRate };
    }

    // A chunk's band gains (the followers' levels until the gains replace them) and the bells' amplitudes.
    struct BandChunks
    {
        std::array<Chunk, bandCount> gains;
        std::array<std::array<double, chunkFrames>, bandCount> amplitudes;
    };
    struct GainLaw;
    using GainLoop = void (*)(const GainLaw&, std::size_t, BandChunks&) noexcept;

    Nirvel() noexcept;

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    // The bells at their full ranges, then at the gains given (the band values the engine reports).
    static ResponseCurves response(const float* p, double sampleRate, const BandGains& bandGains) noexcept;

    const Meters& meters() const noexcept { return meter; }

    void useBaselineBuild() noexcept;

private:
    // The gains' loop, built for this processor.
    GainLoop gainLoop;
    double rate = fallbackRate;
    std::array<StereoBiquad, bandCount> detectors {};
    std::array<DynamicBell, bandCount> bells {};
    std::array<float, bandCount> envelopes {};
    FollowerCoefficientCache attackCoefficients;
    FollowerCoefficientCache releaseCoefficients;
    Meters meter;
};
} // namespace duzazederu::dynamics
