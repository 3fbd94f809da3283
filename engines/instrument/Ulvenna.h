#pragma once

#include "LastValueCache.h"
#include "Pan.h"
#include "Voice.h"
#include "VoiceBatch.h"
#include "VoicePool.h"

#include <cstddef>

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
    float renderVoice(Voice& voice, std::size_t slot, double frequency, const float* p) noexcept;
    static PanGains pan(const Voice&, std::size_t, const float*) noexcept { return centredPan; }

private:
    double sr = 48000.0;
    double secondsPerSample = 1.0 / 48000.0;
    LastValueCache<> cutoffFactors;
    LastValueCache<> filterGains;
};
} // namespace duzazederu::instrument
