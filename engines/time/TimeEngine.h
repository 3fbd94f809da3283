#pragma once

#include "DelayLine.h"
#include "ReverbFrontEnd.h"
#include "TankTuning.h"
#include "TimePrimitives.h"
#include "plugin/catalog/Descriptor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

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
    using StereoPair = timeprimitives::StereoPair;

    // What a scattering network leaves: 0.4 x (sum of the even-line q_k, sum of the odd-line q_k) and
    // the sum of all q_k.
    struct ScatterOutput
    {
        StereoPair late;
        float sum;
    };

    void intake(const float* values, float* working) const noexcept;

    // Reverbs: the shared front end (pre-delay, damping coefficient, width) around each network.
    StereoPair reverb(const float* p, float inL, float inR) noexcept;
    StereoPair aldrune(const ReverbInput& in) noexcept;
    StereoPair brevisk(const float* p, const ReverbInput& in) noexcept;
    StereoPair corvane(const float* p, const ReverbInput& in) noexcept;
    StereoPair delvaro(const float* p, const ReverbInput& in) noexcept;
    StereoPair estrova(const float* p, const ReverbInput& in) noexcept;
    StereoPair kolvina(const float* p, const ReverbInput& in) noexcept;
    StereoPair diffuseInput(const ReverbInput& in) noexcept;
    template <std::size_t lineCount>
    ScatterOutput scatter(StereoPair diffused, float a, float shimmer, float shimmerFeedback) noexcept;
    float shiftPitch(float shiftSemitones) noexcept;
    void forgetRememberedValues() noexcept;

    // Echoes.
    StereoPair fandriel(const float* p, float inL, float inR) noexcept;
    StereoPair glosvar(const float* p, float inL, float inR) noexcept;
    StereoPair veskaro(const float* p, float inL, float inR) noexcept;
    StereoPair jendrel(const float* p, float inL, float inR) noexcept;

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
    // Main LFO increments per sample, 0.19 / sr for the reverbs and 0.37 / sr for the echoes. Only the
    // products that read the LFO advance it; for the others its phase could not be heard.
    double reverbLfoStep = 0.0;
    double echoLfoStep = 0.0;

    // Room: per size and pre-delay, the delays in samples of the six left and the six right image taps.
    static constexpr std::size_t imageTapCount = 6;
    struct ImageTapDelays
    {
        std::array<double, imageTapCount> left;
        std::array<double, imageTapCount> right;
    };
    timeprimitives::Remembered<std::pair<float, float>, ImageTapDelays> imageTapDelays;

    // Pitch-fed reverb: the shifter's phase, its 60 ms window in samples and, per shift, the phase step
    // (1 - 2^(shift / 12)) / window.
    double pitchPhase = 0.0;
    double pitchWindow = 0.0;
    timeprimitives::Remembered<float, double> pitchStep;

    // Clocked echo: its damping coefficient per corner (the corner is computed in double from the clock
    // rate), the clock phase and the pair of reads held at the last clock tick.
    timeprimitives::Remembered<double, float> clockedDamping;
    double clockPhase = 0.0;
    StereoPair held { 0.0f, 0.0f };

    std::array<float, hilbertTaps> hilbertTable {};
    std::array<float, hilbertTaps> hilbertHistoryLeft {};
    std::array<float, hilbertTaps> hilbertHistoryRight {};
    std::int32_t hilbertIndex = 0;

    // exp() only when the smoothed damping corner moves, pow() only when a reverb's size or decay does.
    timeprimitives::DampingCoefficientCache dampingCache;
    TankTuning tankTuning;
};
} // namespace duzazederu
