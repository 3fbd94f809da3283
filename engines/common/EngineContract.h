#pragma once

namespace duzazederu
{
// What an engine family offers besides preparing and processing spans of frames; each family states its own
// as a static constexpr member named contract. The plug-in's wrapper forwards exactly what is stated, checks
// the signature of every stated operation when it compiles, and answers neutrally for the rest:
// - latency: std::int32_t latencySamples() const noexcept
// - meters: float gainReduction() const noexcept and float bandReduction(std::int32_t band) const noexcept
// - notes: noteOn(std::int32_t note, float velocity), noteOff(std::int32_t note), allNotesOff() and
//   setPitchBend(double semitones), all noexcept
// - impulse response: setImpulseResponse(const float* samples, std::size_t count)
// - tail: double tailSeconds(const float* values) const noexcept, how long the sound rings on after the input
//   (or the last note) stops with these parameter values: seconds, or infinity where it sustains itself. It
//   reads the values and the running product's type only, so the host may ask from any thread.
struct EngineContract
{
    bool latency;
    bool meters;
    bool notes;
    bool impulseResponse;
    bool tail;
};
} // namespace duzazederu
