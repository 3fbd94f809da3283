#pragma once

#include "HilbertCoefficients.h"
#include "ReverbFrontEnd.h"
#include "TankTuning.h"
#include "TimePrimitives.h"
#include "engines/common/EngineContract.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/OnePole.h"
#include "engines/common/ParameterIntake.h"
#include "catalog/Catalog.h"
#include "engines/common/DelayLine.h"
#include "engines/common/SoftClip.h"
#include "engines/common/StereoPair.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace duzazederu
{
// The time and space family, catalog ids 31 to 48. One stereo frame per process call:
// parameter intake (defaults for missing or non-finite values, clamped to range), input guard,
// the product's wet pair, then left = in + (wet - in) * mix.
class TimeEngine
{
public:
    static constexpr std::size_t echoTaps = 4;

    static constexpr EngineContract contract { true, false, false, false };

    explicit TimeEngine(std::int32_t catalogId);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    void process(float* left, float* right, const float* values);
    void processBlock(float* left, float* right, std::int32_t frames, const float* values) noexcept
    {
        for (std::int32_t i = 0; i < frames; ++i)
            process(left + i, right + i, values);
    }
    std::int32_t latencySamples() const noexcept { return latency; }

    double sampleRate() const noexcept { return rate; }
    bool isPrepared() const noexcept { return prepared; }
    const DelayLine& mainLine(int channel) const noexcept { return mainLines[static_cast<std::size_t>(channel)]; }

private:
    // What a scattering network leaves: 0.4 x (sum of the even-line q_k, sum of the odd-line q_k) and
    // the sum of all q_k.
    struct ScatterOutput
    {
        StereoPair late;
        float sum;
    };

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

    // The damping filters' coefficient for a corner control.
    float dampingCoefficientFor(float cornerHz) noexcept
    {
        return dampingCoefficients.get(cornerHz, [this](float corner) {
            return onePoleCoefficient(static_cast<double>(corner), rate);
        });
    }

    // Echoes.
    // Tape echo, per time, age, tone and wow: the delay and the wow depth in samples, the damping
    // coefficient and the writes' drive.
    struct TapeTransport
    {
        double delaySamples;
        double wowDepthSamples;
        float damping;
        SoftClipDrive drive;
    };
    StereoPair fandriel(const float* p, float inL, float inR) noexcept;
    StereoPair glosvar(const float* p, float inL, float inR) noexcept;
    StereoPair veskaro(const float* p, float inL, float inR) noexcept;
    StereoPair jendrel(const float* p, float inL, float inR) noexcept;

    // The four-tap echo's gain and pan per tap, and its output gains per tap and side.
    using TapControls = std::array<float, 2 * echoTaps>;
    struct TapGains
    {
        std::array<float, echoTaps> left;
        std::array<float, echoTaps> right;
    };
    static TapGains tapGains(const TapControls& controls) noexcept;

    std::int32_t catalogId;
    ParameterIntake parameters;
    double rate = 48000.0;
    bool prepared = false;
    std::int32_t latency = 0;

    std::array<DelayLine, 2> mainLines;
    std::array<DelayLine, 2> auxiliaryLines;
    std::array<DelayLine, 8> tankLines;
    std::array<DelayLine, 12> diffuserLines;

    std::array<float, 8> dampingStates {};
    std::uint32_t noiseState = 1;
    // The main LFO, 0.19 Hz for the reverbs and 0.37 Hz for the echoes. Only the products that read it
    // advance it; for the others its phase could not be heard.
    timeprimitives::Lfo lfo;

    // Room: per size and pre-delay, the delays in samples of the six left and the six right image taps.
    static constexpr std::size_t imageTapCount = 6;
    struct ImageTapDelays
    {
        std::array<double, imageTapCount> left;
        std::array<double, imageTapCount> right;
    };
    LastValueCache<std::pair<float, float>, ImageTapDelays> imageTapDelays;

    // Pitch-fed reverb: the shifter's phase, its 60 ms window in samples and, per shift, the phase step
    // (1 - 2^(shift / 12)) / window.
    double pitchPhase = 0.0;
    double pitchWindow = 0.0;
    LastValueCache<float, double> pitchStep;

    // Clocked echo: its damping coefficient per corner (the corner is computed in double from the clock
    // rate), the clock phase and the pair of reads held at the last clock tick.
    LastValueCache<double, float> clockedDamping;
    double clockPhase = 0.0;
    StereoPair held { 0.0f, 0.0f };

    std::array<float, hilbertTaps> hilbertTable {};
    std::array<float, hilbertTaps> hilbertHistoryLeft {};
    std::array<float, hilbertTaps> hilbertHistoryRight {};
    std::int32_t hilbertIndex = 0;

    // Tape echo: its transport for the controls last taken, worked out again whenever they move and after a
    // prepare; and up to two frames' writes, multiplied by their drives but not yet clipped, and the inverse
    // drives, so that the soft clip runs on two frames at once. The lines are one sample behind for each
    // frame held, which the reads make up.
    TapeTransport tapeTransport {};
    bool tapeTransportKnown = false;
    std::array<float, 4> heldTapeWrites {};
    std::array<float, 4> heldInverseDrives {};
    std::int32_t tapeFramesHeld = 0;

    // Four-tap echo: its tap gains, computed again only when a tap's gain or pan moves.
    LastValueCache<TapControls, TapGains> tapGainCache;

    // exp() only when the smoothed damping corner moves, pow() only when a reverb's size or decay does.
    LastValueCache<float, float> dampingCoefficients;
    TankTuning tankTuning;
};
} // namespace duzazederu
