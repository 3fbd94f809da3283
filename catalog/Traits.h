#pragma once

#include <cstdint>

// What a product is, besides its parameters: everything the plug-in shell, the build, the tools and the
// editor decide per product reads these traits from the product's catalog row.
namespace duzazederu
{
// The engine family that runs a product.
enum class Family
{
    dynamics,
    colour,
    time,
    instrument
};

// The delay a product adds, in samples at a sample rate sr: none, a fixed count, or a time in seconds
// rounded up (ceil(seconds sr)) or truncated (int(seconds sr)).
struct LatencyRule
{
    enum class Kind
    {
        none,
        samples,
        secondsRoundedUp,
        secondsTruncated
    };

    Kind kind = Kind::none;
    double amount = 0.0;
};

constexpr LatencyRule noLatency {};
constexpr LatencyRule latencyOfSamples(std::int32_t samples)
{
    return { LatencyRule::Kind::samples, static_cast<double>(samples) };
}
constexpr LatencyRule latencyOfSecondsRoundedUp(double seconds)
{
    return { LatencyRule::Kind::secondsRoundedUp, seconds };
}
constexpr LatencyRule latencyOfSecondsTruncated(double seconds)
{
    return { LatencyRule::Kind::secondsTruncated, seconds };
}

// The rule's latency at a sample rate the product runs at.
std::int32_t latencySamples(LatencyRule rule, double sampleRate) noexcept;

// What the faceplate's meters show besides the input and output levels.
enum class MeterKind
{
    outputWaveform,          // the last output samples as a trace
    gainReduction,           // the product's gain reduction on a scale
    levelReadout,            // levels as text under the spectrum view
    levelAndReductionReadout // the same with the deepest band reduction
};

// The drawing in the faceplate's display strip; none where the spectrum view takes the strip's place.
enum class StripKind
{
    none,
    signalArchitecture,
    detectorChain,
    tapeReels,
    cassette,
    space,
    plate,
    springs,
    grille,
    drumPads
};

struct Traits
{
    Family family;
    // Plays MIDI notes and has no audio input.
    bool midiInput = false;
    // Feeds its output to the spectrum view, which shows its response.
    bool equaliserView = false;
    // Convolves a user's impulse response, which its saved state carries.
    bool cabinetResponse = false;
    // Rings on after the input stops (or after its notes end): the product's class works out how long from
    // its settings, and the host keeps processing that long.
    bool ringsOn = false;
    LatencyRule latency = noLatency;
    MeterKind meter = MeterKind::outputWaveform;
    StripKind strip = StripKind::signalArchitecture;

    // Copies with one trait changed, so that a row reads as its family's defaults and its differences.
    constexpr Traits takingNotes() const
    {
        Traits t = *this;
        t.midiInput = true;
        return t;
    }
    constexpr Traits withEqualiserView() const
    {
        Traits t = *this;
        t.equaliserView = true;
        t.strip = StripKind::none;
        return t;
    }
    constexpr Traits withCabinetResponse() const
    {
        Traits t = *this;
        t.cabinetResponse = true;
        return t;
    }
    constexpr Traits ringing() const
    {
        Traits t = *this;
        t.ringsOn = true;
        return t;
    }
    constexpr Traits withLatency(LatencyRule rule) const
    {
        Traits t = *this;
        t.latency = rule;
        return t;
    }
    constexpr Traits metering(MeterKind kind) const
    {
        Traits t = *this;
        t.meter = kind;
        return t;
    }
    constexpr Traits drawing(StripKind kind) const
    {
        Traits t = *this;
        t.strip = kind;
        return t;
    }
};
} // namespace duzazederu
