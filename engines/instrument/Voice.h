#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::instrument
{
constexpr std::size_t voiceCount = 16;

// Amplitude envelope stages; a free voice sits at 0.
enum EnvelopeStage : std::int32_t
{
    attack = 1,
    decay = 2,
    sustain = 3,
    release = 4,
};

// One slot of the voice pool. A default-constructed voice is a cleared one: free (note -1), pitch 60,
// everything else zero, so a retriggered or stolen voice restarts from silence.
struct Voice
{
    std::int32_t note = -1;
    std::int32_t stage = 0;
    std::int32_t drumKind = 0;
    bool gate = false;
    std::uint64_t stamp = 0;
    double pitch = 60.0; // MIDI note units, fractional while gliding
    double age = 0.0;    // seconds since the trigger
    float velocity = 0.0f;
    float level = 0.0f;          // amplitude envelope output
    double feedback = 0.0;       // last output of the FM feedback operator
    double modulatorDecay = 1.0; // exp(-age / moddecay), the decaying part of the FM modulator envelope
    // exp(-age / tau) of the product's own decays (tine modes, organ percussion, drum envelopes and sweeps),
    // carried from frame to frame: 1 at the trigger.
    std::array<double, 5> decays { 1.0, 1.0, 1.0, 1.0, 1.0 };
    std::array<float, 2> filterState {};
    float noiseLowpass = 0.0f;
    std::array<double, 6> phases {};

    bool sounding() const noexcept { return note >= 0; }
};

inline void clearVoice(Voice& voice) noexcept
{
    voice = Voice {};
}
} // namespace duzazederu::instrument
