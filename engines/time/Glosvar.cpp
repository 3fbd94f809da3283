#include "Glosvar.h"

#include "LineLengths.h"
#include "TimePrimitives.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"
#include "engines/common/SoftClip.h"

#include <algorithm>

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
constexpr double stages = 1024.0;
constexpr double slowestClock = 1000.0;
} // namespace

void Glosvar::prepare(double sampleRate)
{
    rate = sampleRate;
    resizeLines(lines, mainLineLength, rate);
    dampingStates.fill(0.0f);
    noiseState = 1;
    clockedDamping.forget();
    clockPhase = 0.0;
    held = { 0.0f, 0.0f };
}

StereoPair Glosvar::process(const float* p, StereoPair in) noexcept
{
    const double delay = millisecondsToSamples(p[time], rate);
    const float readL = lines[0].read(delay);
    const float readR = lines[1].read(delay);

    const double clockRate = std::min(rate, std::max(slowestClock, stages * 1000.0 / static_cast<double>(p[time])));
    clockPhase += clockRate / rate;
    if (clockPhase >= 1.0)
    {
        clockPhase -= 1.0;
        held = { readL, readR };
    }

    const double corner =
        std::min(static_cast<double>(p[tone]), (0.45 - 0.3 * static_cast<double>(p[colour])) * clockRate);
    const float c = clockedDamping.get(corner, [this](double hz) { return onePoleCoefficient(hz, rate); });
    const float plain = 1.0f - p[colour];

    onePole(dampingStates[0], p[colour] * held.left + plain * readL, c, flushThreshold1e25);
    const float noiseL = nextNoise(noiseState);
    lines[0].write(softClip(in.left + p[feedback] * dampingStates[0] + p[noise] * noiseL));

    onePole(dampingStates[1], plain * readR + p[colour] * held.right, c, flushThreshold1e25);
    const float noiseR = nextNoise(noiseState);
    lines[1].write(softClip(in.right + p[feedback] * dampingStates[1] + p[noise] * noiseR));

    return widen(dampingStates[0], dampingStates[1], p[width]);
}

// The clock noise goes into the lines on every frame, so with any noise the echo never falls silent.
double Glosvar::tailSeconds(const float* p) noexcept
{
    if (p[noise] > 0.0f)
        return tail::endless;
    const double trip = 0.001 * p[time];
    return tail::ofRecirculation(trip, trip, p[feedback]);
}
} // namespace duzazederu
