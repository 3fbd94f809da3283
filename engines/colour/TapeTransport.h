#pragma once

#include "StereoTape.h"
#include "engines/common/MathConstants.h"
#include "engines/common/StereoPair.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace duzazederu
{
// Transport modulation sin(2 pi 0.8 t) + 0.15 sin(2 pi 7.3 t): a 0.8 Hz wow with a 7.3 Hz flutter at 0.15
// of its depth, each sine evaluated in float on a float argument.
inline float wowAndFlutter(double seconds) noexcept
{
    const auto wowPhase = static_cast<float>(twoPi * 0.8 * seconds);
    const auto flutterPhase = static_cast<float>(twoPi * 7.3 * seconds);
    return std::sin(wowPhase) + 0.15f * std::sin(flutterPhase);
}

// A tape machine's transport: the input is recorded on a 120 ms (plus 4 samples) tape and played back at
// the latency less a lead, displaced by float(0.001 sr) depth wowAndFlutter(t) samples, t the transport's
// clock, which reads (n + 1) / sr in frame n and wraps after 1000 s. The lead is the delay of what follows the
// playback, so the frame read exactly at the latency is the dry signal aligned with the machine's output.
class TapeTransport
{
public:
    // Erases the tape, sized for the rate, and restarts the clock.
    void prepare(double sampleRate, std::int32_t latencySamples, std::int32_t leadSamples)
    {
        lead = leadSamples;
        secondsPerSample = 1.0 / sampleRate;
        samplesPerMillisecond = static_cast<float>(0.001 * sampleRate);
        latency = latencySamples;
        elapsedSeconds = 0.0;
        tape.resize(static_cast<std::int32_t>(0.12 * sampleRate) + 4);
    }

    std::int32_t latencySamples() const noexcept { return latency; }
    std::int32_t tapeLength() const noexcept { return tape.length(); }
    double timeSeconds() const noexcept { return elapsedSeconds; }

    // Advances the clock by one frame, records the frame and returns the frame recorded the latency before.
    StereoPair record(StereoPair in) noexcept
    {
        elapsedSeconds += secondsPerSample;
        if (elapsedSeconds > 1000.0)
            elapsedSeconds -= 1000.0;
        tape.record(in);
        return tape.recordedBefore(latency);
    }

    // The playback of the frame just recorded, its read point wandering by the depth in milliseconds.
    StereoPair play(float depthMilliseconds) const noexcept
    {
        const float displacement = samplesPerMillisecond * depthMilliseconds * wowAndFlutter(elapsedSeconds);
        // The deepest wow reaches past the lead only below 8.4 kHz; the read never runs ahead of the recording.
        return tape.read(std::max(1.0, static_cast<double>(displacement) + static_cast<double>(latency - lead) + 1.0));
    }

private:
    StereoTape tape;
    double secondsPerSample = 1.0 / 48000.0;
    double elapsedSeconds = 0.0;
    float samplesPerMillisecond = 48.0f;
    std::int32_t latency = 0;
    std::int32_t lead = 0;
};
} // namespace duzazederu
