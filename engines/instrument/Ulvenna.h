#pragma once

#include "Pan.h"
#include "StateVariableFilter.h"
#include "Voice.h"
#include "VoiceBatch.h"
#include "VoicePool.h"
#include "engines/common/LastValueCache.h"

#include <cstddef>
#include <tuple>

namespace duzazederu::instrument
{
// Ulvenna, the monophonic lead and bass voice (catalog id 56). A PolyBLEP oscillator at f and a square one
// octave below, mixed as (main + sub s) / (1 + s), driven through tanh((drive + 1) x) into a state-variable
// low-pass at fc = cutoff 2^(level filterenv). Plays voice 0 only; the engine supplies the glide.
class Ulvenna
{
public:
    void prepare(double sampleRate) noexcept;
    void beginFrame(const float*, double) noexcept {}
    void render(VoicePool& voices, VoiceBatch& batch, const float* p) noexcept;
    static PanGains pan(const Voice&, std::size_t, const float*) noexcept { return centredPan; }

private:
    // The clamped phase increments of the main oscillator and of the sub an octave below.
    struct Increments
    {
        double main;
        double sub;
    };

    double sr = 48000.0;
    double secondsPerSample = 1.0 / 48000.0;
    LastValueCache<double, Increments> increments;
    // Octaves of filter envelope, cutoff and resonance.
    using FilterKey = std::tuple<double, float, float>;
    LastValueCache<FilterKey, StateVariableFilter::Coefficients> filters;
};
} // namespace duzazederu::instrument
