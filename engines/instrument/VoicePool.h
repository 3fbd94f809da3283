#pragma once

#include "Voice.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu::instrument
{
constexpr std::int32_t midiNoteCount = 128;
static_assert(voiceCount <= 32, "the restarted voices are one bit each of 32");

// Sixteen voices and the note clock that stamps them. Polyphonic products take a voice per note and
// steal the oldest released voice (or, with every key held, the oldest held one) when none is free;
// monophonic products play voice 0 with last-note priority over the keys still held.
class VoicePool
{
public:
    // A repeated note takes its own voice again, else the first free voice, else a stolen one.
    // The chosen voice restarts from silence; when it was sounding, it counts among the restarted. Returns its
    // index.
    std::size_t start(std::int32_t note, float velocity, std::int32_t drumKind) noexcept;

    // Every voice playing the note moves to its release.
    void release(std::int32_t note) noexcept;

    // Voice 0 follows the newest key: legato (envelope and pitch carry on, the pitch glides) while its
    // gate is open, a fresh attack at the new pitch otherwise.
    void startMono(std::int32_t note, float velocity) noexcept;

    // Releasing the sounding key falls back to the most recently pressed key still held; with none
    // held the voice releases.
    void releaseMono(std::int32_t note) noexcept;

    // Frees one voice (its sound has ended).
    void silence(std::size_t index) noexcept;

    // Every voice free, no key held, the clock back at 0.
    void clear() noexcept;

    // The voices that were cut off while sounding to start again (one bit per voice) since the last call,
    // which forgets them.
    std::uint32_t takeRestarted() noexcept
    {
        const std::uint32_t taken = restarted;
        restarted = 0;
        return taken;
    }

    // How many voices sound: the frame stops looking once it has met them all.
    std::size_t soundingCount() const noexcept { return sounding; }

    Voice& operator[](std::size_t index) noexcept { return voices[index]; }
    const Voice& operator[](std::size_t index) const noexcept { return voices[index]; }

private:
    std::size_t choose(std::int32_t note) const noexcept;
    // The sounding voice with this gate and the smallest stamp; voiceCount when there is none.
    std::size_t oldest(bool gate) const noexcept;

    // Clears the voice and counts it in when it was free, or among the restarted when it was sounding.
    Voice& take(std::size_t index) noexcept;

    std::array<Voice, voiceCount> voices {};
    std::size_t sounding = 0;
    std::uint32_t restarted = 0;
    std::uint64_t noteClock = 0;
    std::array<std::uint64_t, midiNoteCount> heldStamps {};
    std::array<float, midiNoteCount> heldVelocities {};
};
} // namespace duzazederu::instrument
