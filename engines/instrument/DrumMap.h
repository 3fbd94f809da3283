#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace duzazederu::instrument
{
// The drum kit's instruments, as a voice's drumKind.
enum DrumKind : std::int32_t
{
    kick,
    snare,
    closedHat,
    openHat,
    clap,
    tom,
    cymbal,
    cowbell,
};

// The General MIDI percussion notes 35 to 59 that the kit plays; the rest, and notes 54 and 58, play nothing.
inline std::optional<DrumKind> drumKindOf(std::int32_t note) noexcept
{
    constexpr std::int32_t first = 35;
    constexpr std::int32_t none = -1;
    // clang-format off
    constexpr std::array<std::int32_t, 25> kinds {
        kick, kick,                      // 35 acoustic, 36 electric bass drum
        snare, snare, clap, snare,       // 37 side stick, 38 acoustic snare, 39 hand clap, 40 electric snare
        tom, closedHat, tom, closedHat,  // 41 low floor tom, 42 closed hi-hat, 43 high floor tom, 44 pedal hi-hat
        tom, openHat, tom, tom,          // 45 low tom, 46 open hi-hat, 47 low-mid tom, 48 hi-mid tom
        cymbal, tom, cymbal, cymbal,     // 49 crash, 50 high tom, 51 ride, 52 Chinese cymbal
        cymbal, none, cymbal, cowbell,   // 53 ride bell, 54 tambourine, 55 splash, 56 cowbell
        cymbal, none, cymbal,            // 57 crash 2, 58 vibraslap, 59 ride 2
    };
    // clang-format on
    if (note < first || note >= first + static_cast<std::int32_t>(kinds.size()))
        return std::nullopt;
    const std::int32_t kind = kinds[static_cast<std::size_t>(note - first)];
    if (kind == none)
        return std::nullopt;
    return static_cast<DrumKind>(kind);
}
} // namespace duzazederu::instrument
