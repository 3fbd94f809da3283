#pragma once

#include <cmath>
#include <limits>

// How long a product's sound rings on once its input stops, as the host is told: the time for it to fall
// 60 dB below its first arrival. Beyond an hour the tail counts as endless.
namespace duzazederu::tail
{
constexpr double longestFinite = 3600.0;
constexpr double endless = std::numeric_limits<double>::infinity();

inline double bounded(double seconds) noexcept
{
    return seconds > longestFinite ? endless : seconds;
}

// A recirculation first heard after firstSeconds that loses at least a factor gainPerTrip (|g| < 1) on every
// trip of at most tripSeconds falls 60 dB after first + trip * 3 / -log10 g; with g >= 1 it may sustain itself.
inline double ofRecirculation(double firstSeconds, double tripSeconds, double gainPerTrip) noexcept
{
    if (gainPerTrip <= 0.0)
        return bounded(firstSeconds);
    if (gainPerTrip >= 1.0)
        return endless;
    return bounded(firstSeconds + tripSeconds * 3.0 / -std::log10(gainPerTrip));
}

// A reverb network tuned to fall 60 dB in decaySeconds, behind its pre-delay. Every line or early tap of the
// reverbs reads less than 0.3 s back at their largest size; the lowest band, which the damping leaves
// untouched, rings up to a quarter longer than the mid band the tuning aims at.
inline double ofReverb(double predelayMilliseconds, double decaySeconds) noexcept
{
    return bounded(0.001 * predelayMilliseconds + 0.3 + 1.25 * decaySeconds);
}
} // namespace duzazederu::tail
