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
struct EngineContract
{
    bool latency;
    bool meters;
    bool notes;
    bool impulseResponse;
};
} // namespace duzazederu
