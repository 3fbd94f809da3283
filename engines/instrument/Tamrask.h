#pragma once

#include "Pan.h"
#include "Voice.h"
#include "VoiceBatch.h"
#include "VoicePool.h"
#include "engines/common/LastValueCache.h"

#include <array>
#include <cstddef>

namespace duzazederu::instrument
{
// Tamrask, the polyphonic two-oscillator subtractive voice (catalog id 55). Two PolyBLEP oscillators at
// f vib / d and f vib d, with vib = 2^(sin(2 pi lfo) depth / 12) and d = 2^(detune / 2400), averaged into
// a state-variable low-pass at fc = cutoff 2^(tracking (note - 60) / 12 + level filterenv): the amplitude
// envelope doubles as the filter envelope, in octaves.
class Tamrask
{
public:
    void prepare(double sampleRate) noexcept;
    void beginFrame(const float* p, double lfoPhase) noexcept;
    void render(VoicePool& voices, VoiceBatch& batch, const float* p) noexcept;
    float renderVoice(Voice& voice, std::size_t slot, double frequency, const float* p) noexcept;

    // Position ((note mod 7) / 3 - 1) spread 0.7: seven pan steps across each cycle of seven semitones.
    PanGains pan(const Voice& voice, std::size_t slot, const float* p) noexcept;

private:
    double sr = 48000.0;
    // This frame's oscillator increments per hertz of voice frequency: vib / (d sr) and vib d / sr.
    double lowerIncrementScale = 0.0;
    double upperIncrementScale = 0.0;
    double trackingPerSemitone = 0.0;
    // 1 / (d sr) and d / sr for the current detune.
    LastValueCache<double, double> lowerDetuneScales;
    LastValueCache<double, double> upperDetuneScales;
    std::array<LastValueCache<double, double>, voiceCount> cutoffFactors;
    std::array<LastValueCache<double, double>, voiceCount> filterGains;
    std::array<LastValueCache<double, PanGains>, voiceCount> panGains;
};
} // namespace duzazederu::instrument
