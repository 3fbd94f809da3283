#include "NoteTracker.h"

namespace halvo
{
void NoteTracker::reset() noexcept
{
    heldNotes.fill(false);
    sustainedNotes.fill(false);
    sustainDown = false;
}

void NoteTracker::handle(const std::uint8_t* data, int size, Engine& engine) noexcept
{
    if (size < 1)
        return;
    const int status = data[0] & 0xf0;
    const int first = size > 1 ? data[1] & 0x7f : 0;
    const int second = size > 2 ? data[2] & 0x7f : 0;
    const auto note = static_cast<std::size_t>(first);

    if (status == 0x90 && second > 0)
    {
        heldNotes[note] = true;
        sustainedNotes[note] = false;
        engine.noteOn(first, static_cast<float>(second) / 127.0f);
    }
    else if (status == 0x80 || status == 0x90)
    {
        heldNotes[note] = false;
        if (sustainDown)
            sustainedNotes[note] = true;
        else
            engine.noteOff(first);
    }
    else if (status == 0xb0 && (first == 123 || first == 120))
    {
        engine.allNotesOff();
        reset();
    }
    else if (status == 0xe0)
    {
        const int value = first | (second << 7);
        engine.setPitchBend(static_cast<float>(value - 8192) / 8192.0f * 2.0f);
    }
    else if (status == 0xb0 && first == 64)
    {
        sustainDown = second > 63;
        if (!sustainDown)
            for (int key = 0; key < 128; ++key)
                if (sustainedNotes[static_cast<std::size_t>(key)] && !heldNotes[static_cast<std::size_t>(key)])
                {
                    engine.noteOff(key);
                    sustainedNotes[static_cast<std::size_t>(key)] = false;
                }
    }
}
} // namespace halvo
