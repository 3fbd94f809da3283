#pragma once

#include <cmath>
#include <cstdint>

namespace duzazederu
{
// The scales a pitch product snaps to, by the rounded value of its "scale" control.
enum class Scale : std::int32_t
{
    chromatic = 0,
    major = 1,
    minor = 2
};

// The note a target note T (MIDI units) snaps to in key k (0 = C) and a scale. Chromatic: round(T).
// Otherwise the notes k + j, j from round(T) - k - 7 to round(T) - k + 7, whose degree j mod 12 is in the
// major set {0, 2, 4, 5, 7, 9, 11} or the minor set {0, 2, 3, 5, 7, 8, 10}; the nearest to T wins, the lower
// on a tie. Rounding is to the nearest integer, halves away from zero.
inline std::int32_t snappedNote(float target, std::int32_t key, Scale scale) noexcept
{
    const auto nearest = static_cast<std::int32_t>(std::round(target));
    if (scale == Scale::chromatic)
        return nearest;
    // Bit d set where degree d belongs to the scale.
    constexpr std::uint32_t majorDegrees = 0b101010110101u;
    constexpr std::uint32_t minorDegrees = 0b010110101101u;
    const std::uint32_t degrees = scale == Scale::major ? majorDegrees : minorDegrees;
    std::int32_t best = nearest;
    float bestDistance = INFINITY;
    for (std::int32_t note = nearest - 7; note <= nearest + 7; ++note)
    {
        const std::int32_t degree = ((note - key) % 12 + 12) % 12;
        const float distance = std::fabs(static_cast<float>(note) - target);
        if ((degrees >> degree & 1u) != 0 && distance < bestDistance)
        {
            best = note;
            bestDistance = distance;
        }
    }
    return best;
}

// The scale of a "scale" control: round(value) 0 is chromatic, 1 major, anything else minor.
inline Scale scaleOf(float value) noexcept
{
    const float rounded = std::round(value);
    return rounded == 0.0f ? Scale::chromatic : rounded == 1.0f ? Scale::major : Scale::minor;
}

// The key of a "key" control: round(value), 0 for C.
inline std::int32_t keyOf(float value) noexcept
{
    return static_cast<std::int32_t>(std::round(value));
}
} // namespace duzazederu
