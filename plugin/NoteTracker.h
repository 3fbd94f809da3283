#pragma once

#include "Engine.h"

#include <array>
#include <cstdint>

namespace halvo
{
// Turns MIDI messages into the engine's note operations, keeping the keys held and the notes the sustain
// pedal keeps sounding after their keys went up. The channel is ignored; messages other than notes,
// the sustain pedal, the pitch wheel, all-notes-off and all-sound-off are ignored.
class NoteTracker
{
public:
    void reset() noexcept;
    void handle(const std::uint8_t* data, int size, Engine& engine) noexcept;

private:
    std::array<bool, 128> heldNotes {};
    std::array<bool, 128> sustainedNotes {};
    bool sustainDown = false;
};
} // namespace halvo
