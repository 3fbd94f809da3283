// The bucket-brigade echo: a 1024-stage device clocked at F = min(sr, max(1000, 1024000 / time ms)) Hz.
// Its output is a blend of the plain read and the pair held at the last clock tick, low-passed below
// the clock, and each write carries a little clock noise before a tanh.
#include "TimeEngine.h"

#include <algorithm>

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
constexpr double stages = 1024.0;
constexpr double slowestClock = 1000.0;
} // namespace

StereoPair TimeEngine::glosvar(const float* p, float inL, float inR) noexcept
{
    const float time = p[0];
    const float feedback = p[1];
    const float colour = p[2];
    const float tone = p[3];
    const float noise = p[4];
    const float width = p[5];

    const double delay = millisecondsToSamples(time, rate);
    const float readL = mainLines[0].read(delay);
    const float readR = mainLines[1].read(delay);

    const double clockRate = std::min(rate, std::max(slowestClock, stages * 1000.0 / static_cast<double>(time)));
    clockPhase += clockRate / rate;
    if (clockPhase >= 1.0)
    {
        clockPhase -= 1.0;
        held = { readL, readR };
    }

    const double corner = std::min(static_cast<double>(tone), (0.45 - 0.3 * static_cast<double>(colour)) * clockRate);
    const float c = clockedDamping.get(corner, [this](double hz) { return onePoleCoefficient(hz, rate); });
    const float plain = 1.0f - colour;

    onePole(dampingStates[0], colour * held.left + plain * readL, c, flushThreshold1e25);
    const float noiseL = nextNoise(noiseState);
    mainLines[0].write(softClip(inL + feedback * dampingStates[0] + noise * noiseL));

    onePole(dampingStates[1], plain * readR + colour * held.right, c, flushThreshold1e25);
    const float noiseR = nextNoise(noiseState);
    mainLines[1].write(softClip(inR + feedback * dampingStates[1] + noise * noiseR));

    return widen(dampingStates[0], dampingStates[1], width);
}
} // namespace duzazederu
