#include "Quorvel.h"

#include "TimePrimitives.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"

namespace duzazederu
{
void Quorvel::prepare(double sampleRate)
{
    dampingCoefficient.prepare(sampleRate);
    lowSide = 0.0f;
    outputGain.forget();
}

// side' = (side - lowSide bassmono) width; out = (mid + side', mid - side') G with G = 10^(output / 20).
StereoPair Quorvel::process(const float* p, StereoPair in) noexcept
{
    const float mid = (in.left + in.right) * 0.5f;
    const float side = (in.left - in.right) * 0.5f;
    onePole(lowSide, side, dampingCoefficient.forCorner(p[frequency]), flushThreshold1e25);
    const float folded = (side - lowSide * p[bassmono]) * p[width];
    const float gain = outputGain.get(p[output], timeprimitives::decibelsToGain);
    return timeprimitives::balance({ (mid + folded) * gain, (mid - folded) * gain }, p[rotation]);
}
} // namespace duzazederu
