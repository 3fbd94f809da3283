#include "Delvaro.h"

#include "TankTuning.h"
#include "TimePrimitives.h"

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
// Line k is (11 + 6.83 k) ms long at size 1.
constexpr auto roomLines = evenlySpacedLines<4>(11.0, 6.83);

// Early image taps: tap n has weight 0.24 - 0.025 n and sits b_n = 3.1 + 4.7 n ms (left sum) or b_n + 1.7 ms
// (right sum) times the size after the pre-delay. The left sum reads the left line for even n and the right
// line for odd n; the right sum reads the other line.
constexpr double rightTapLag = 1.7;
} // namespace

void Delvaro::prepare(double sampleRate)
{
    rate = sampleRate;
    preDelay.prepare(rate);
    dampingCoefficient.prepare(rate);
    inputDiffusion.prepare(rate);
    tank.prepare(rate);
    imageTapDelays.forget();
}

Delvaro::ImageTapDelays Delvaro::imageTapDelaysFor(std::pair<float, float> sizeAndPredelay) const noexcept
{
    const double scale = sizeAndPredelay.first;
    const double predelayMs = sizeAndPredelay.second;
    ImageTapDelays taps {};
    for (std::size_t n = 0; n < imageTapCount; ++n)
    {
        const double base = 3.1 + 4.7 * static_cast<double>(n);
        taps.left[n] = preDelay.line(0).tap(millisecondsToSamples(base * scale + predelayMs, rate));
        taps.right[n] = preDelay.line(0).tap(millisecondsToSamples((base + rightTapLag) * scale + predelayMs, rate));
    }
    return taps;
}

// The early taps read the pre-delay lines after this frame's input went in.
StereoPair Delvaro::process(const float* p, StereoPair in) noexcept
{
    const StereoPair preDelayed = preDelay.process(in, p[predelay]);
    const float a = dampingCoefficient.forCorner(p[damping]);

    tank.tune(roomLines, p[size], p[decay]);
    const StereoPair late = tank.scatter(inputDiffusion.process(preDelayed, fixedInputDiffusion), a, 0.0f, 0.0f).late;

    const ImageTapDelays& delays = imageTapDelays.get(
        { p[size], p[predelay] }, [this](std::pair<float, float> key) { return imageTapDelaysFor(key); });
    StereoPair early { 0.0f, 0.0f };
    for (std::size_t n = 0; n < imageTapCount; ++n)
    {
        const auto weight = static_cast<float>(0.24 - 0.025 * static_cast<double>(n));
        early.left += weight * preDelay.line(n % 2).read(delays.left[n]);
        early.right += weight * preDelay.line(1 - n % 2).read(delays.right[n]);
    }

    const float earlyPart = 1.0f - p[earlylate];
    const float roomL = early.left * earlyPart + late.left * p[earlylate];
    const float roomR = early.right * earlyPart + late.right * p[earlylate];
    return widen(roomL, roomR, p[width]);
}

double Delvaro::tailSeconds(const float* p) noexcept
{
    return tail::ofReverb(p[predelay], p[decay]);
}
} // namespace duzazederu
