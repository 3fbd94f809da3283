#pragma once

#include "DelayLine.h"
#include "TimePrimitives.h"
#include "plugin/catalog/Descriptor.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace duzazederu
{
constexpr std::size_t hilbertTaps = 129;

// Blackman-windowed ideal Hilbert transformer, n = j - 64: h[j] = 2 / (n pi) * w(j) for odd n, 0 for even n,
// with w(j) = 0.42 - 0.5 cos(2 pi j / 128) + 0.08 cos(4 pi j / 128). Computed in double, stored as float.
std::array<float, hilbertTaps> hilbertCoefficients();

// The time and space family, catalog ids 31 to 48. One stereo frame per process call:
// parameter intake (defaults for missing or non-finite values, clamped to range), input guard,
// the product's wet pair, then left = in + (wet - in) * mix.
class TimeEngine
{
public:
    explicit TimeEngine(std::int32_t catalogId);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    void process(float* left, float* right, const float* values);
    std::int32_t latencySamples() const noexcept { return latency; }

    double sampleRate() const noexcept { return rate; }
    bool isPrepared() const noexcept { return prepared; }
    const DelayLine& mainLine(int channel) const noexcept { return mainLines[static_cast<std::size_t>(channel)]; }

private:
    void intake(const float* values, float* working) const noexcept;
    timeprimitives::StereoPair veskaro(const float* p, float inL, float inR) noexcept;

    std::int32_t catalogId;
    ProductDescriptor descriptor;
    // The descriptor's ranges laid out contiguously for the per-sample intake.
    std::int32_t parameterCount = 0;
    std::array<float, maxParameters> minimums {};
    std::array<float, maxParameters> maximums {};
    std::array<float, maxParameters> defaults {};
    double rate = 48000.0;
    bool prepared = false;
    std::int32_t latency = 0;

    std::array<DelayLine, 2> mainLines;
    std::array<DelayLine, 2> auxiliaryLines;
    std::array<DelayLine, 8> tankLines;
    std::array<DelayLine, 12> diffuserLines;

    std::array<float, 8> dampingStates {};
    double lfoPhase = 0.0;
    std::uint32_t noiseState = 1;

    std::array<float, hilbertTaps> hilbertTable {};
    std::array<float, hilbertTaps> hilbertHistoryLeft {};
    std::array<float, hilbertTaps> hilbertHistoryRight {};
    std::int32_t hilbertIndex = 0;

    // exp() only when the smoothed damping corner moves.
    timeprimitives::DampingCoefficientCache echoDamping;
};
} // namespace duzazederu
