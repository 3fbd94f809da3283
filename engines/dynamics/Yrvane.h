#pragma once

#include "ControlCaches.h"
#include "ProductFrame.h"
#include "RunningMaximum.h"
#include "catalog/Catalog.h"
#include "engines/common/LastValueCache.h"
#include "engines/common/StereoPair.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu::dynamics
{
// A lookahead sample-peak limiter. The input is delayed by the latency of its catalog row; the gain drops at
// once to min(C / (m Gin), 1), m the loudest frame peak of the "lookahead" window ahead of the output, and
// recovers with the release time. The output, dry part included, never exceeds the ceiling C. Before it is
// prepared it clips at the ceiling.
class Yrvane
{
public:
    static constexpr std::int32_t catalogId = 9;
    enum Slot : std::size_t
    {
        ceiling,
        lookahead,
        release,
        input,
        mix
    };
    static constexpr const char* parameterIds[] = { "ceiling", "lookahead", "release", "input", "mix" };
    static_assert(hasParameters(catalogId, parameterIds), "Yrvane's slots follow its catalog row");

    void prepare(double sampleRate);
    void process(const float* p, Span span) noexcept;

    const Meters& meters() const noexcept { return meter; }
    std::int32_t latencySamples() const noexcept { return latency; }

private:
    double rate = fallbackRate;
    std::int32_t latency = 0;
    // Rebuilds the window's running maximum from the delay line for a new window w.
    void refillWindow(std::size_t window) noexcept;

    // The delay line of latency + 1 frames, the write position (the count of frames since prepare, modulo the
    // line length) and that count.
    std::vector<StereoPair> delayLine;
    std::size_t writeIndex = 0;
    std::int64_t framesWritten = 0;
    // The running maximum of the frame peaks in the window ahead of the output, and the window it holds
    // (0 when it holds none).
    RunningMaximum peaks;
    std::size_t peaksWindow = 0;
    float gain = 1.0f;
    DecibelGainCache ceilingGains;
    // The window w for the "lookahead" control, which depends on the latency too.
    LastValueCache<float, std::size_t> lookaheadWindows;
    FollowerCoefficientCache releaseCoefficients;
    DecibelGainCache inputGains;
    Meters meter;
};
} // namespace duzazederu::dynamics
