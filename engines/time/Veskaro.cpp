#include "Veskaro.h"

#include "LineLengths.h"
#include "TimePrimitives.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"

namespace duzazederu
{
using namespace timeprimitives;

void Veskaro::prepare(double sampleRate)
{
    rate = sampleRate;
    resizeLines(lines, mainLineLength, rate);
    dampingStates.fill(0.0f);
    dampingCoefficient.prepare(rate);
}

StereoPair Veskaro::process(const float* p, StereoPair in) noexcept
{
    const float a = dampingCoefficient.forCorner(p[damping]);
    const float readL = lines[0].read(millisecondsToSamples(p[timeL], rate));
    const float readR = lines[1].read(millisecondsToSamples(p[timeR], rate));

    const float keep = 1.0f - p[crossfeed];
    onePole(dampingStates[0], keep * readL + p[crossfeed] * readR, a, flushThreshold1e25);
    lines[0].write(in.left + p[feedback] * dampingStates[0]);
    onePole(dampingStates[1], keep * readR + p[crossfeed] * readL, a, flushThreshold1e25);
    lines[1].write(in.right + p[feedback] * dampingStates[1]);

    return widen(readL, readR, p[width]);
}
} // namespace duzazederu
