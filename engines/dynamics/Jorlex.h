#pragma once

#include "ControlCaches.h"
#include "GlidingBandPass.h"
#include "ProductFrame.h"
#include "catalog/Catalog.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::dynamics
{
// Three band-pass resonators in parallel on the dry input, weighted 1.0, 0.7 and 0.4, at the formants of a
// vowel position pos = vowel + morph + depth sin(phase) (an LFO at "rate"): between vowels i and i + 1 the
// centres glide in log frequency, F = exp((1 - f) ln Fi + f ln Fi+1), times 2^(shift / 12); below 0 the
// position rests on vowel 0, above 4 on vowel 4. Q is "resonance".
class Jorlex
{
public:
    static constexpr std::int32_t catalogId = 20;
    enum Slot : std::size_t
    {
        vowel,
        morph,
        rate,
        depth,
        resonance,
        shift,
        output,
        mix
    };
    static constexpr const char* parameterIds[] = { "vowel",     "morph", "rate",   "depth",
                                                    "resonance", "shift", "output", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Jorlex's slots follow its catalog row");

    static constexpr std::size_t formantCount = 3;
    static constexpr std::size_t vowelCount = 5;
    // The formant centres in Hz, vowel by vowel.
    static constexpr std::array<std::array<double, formantCount>, vowelCount> vowels { { { 800.0, 1150.0, 2900.0 },
                                                                                         { 400.0, 1700.0, 2600.0 },
                                                                                         { 300.0, 2200.0, 3000.0 },
                                                                                         { 500.0, 800.0, 2600.0 },
                                                                                         { 350.0, 650.0, 2400.0 } } };
    static constexpr std::array<float, formantCount> weights { 1.0f, 0.7f, 0.4f };

    Jorlex() noexcept;

    void prepare(double sampleRate) noexcept;
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return silent; }

    void useBaselineBuild() noexcept;

    // The span's controls, read once per span, and ln of every centre of the table.
    struct Controls
    {
        float centrePosition;
        float lfoDepth;
        double q;
        float shiftRatio;
        double phaseStep;
        float gain;
        float mix;
        double rate;
        const std::array<std::array<double, formantCount>, vowelCount>& logCentres;
    };

    // What carries over from span to span.
    struct State
    {
        // The LFO's phase in radians, 0 <= phase < 2 pi.
        double phase = 0.0;
        std::array<GlidingBandPass, formantCount> formants {};
    };

private:
    using Loop = void (*)(const Controls&, State&, Span) noexcept;

    double sampleRate = fallbackRate;
    State state;
    Loop loop;
    std::array<std::array<double, formantCount>, vowelCount> logCentres {};
    DecibelGainCache outputGains;
    Meters silent;
};
} // namespace duzazederu::dynamics
