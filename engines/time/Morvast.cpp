#include "Morvast.h"

#include "LineLengths.h"
#include "TimePrimitives.h"
#include "engines/common/FastMath.h"

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
// With through-zero off, the sweep stays this far behind the dry signal.
constexpr double behindZeroMs = 11.0;

// The right side's sweep leads the left's by this part of a cycle.
constexpr double rightLeadTurns = 0.03;
} // namespace

void Morvast::prepare(double newRate)
{
    sampleRate = newRate;
    lfoPhase = 0.0;
    phaseStep.forget();
    // The catalog's function, past the member of the same name.
    aligned.resize(duzazederu::latencySamples(traitsOf(catalogId).latency, sampleRate));
    resizeLines(flangeLines, tankLineLength, sampleRate);
}

StereoPair Morvast::process(const float* p, StereoPair& dry) noexcept
{
    advancePhase(lfoPhase, phaseStep.get(p[rate], [this](float hz) { return hz / sampleRate; }));
    const auto latency = static_cast<double>(aligned.frames());
    const auto flangeDelay = [&](double lfo) {
        double ms = p[delay] + p[depth] * lfo;
        if (p[throughzero] < 0.5f)
            ms += behindZeroMs;
        return millisecondsToSamples(ms, sampleRate) + latency;
    };
    const float left = flangeLines[0].read(flangeDelay(fastmath::sinTurns(lfoPhase)));
    const float right = flangeLines[1].read(flangeDelay(fastmath::sinTurns(lfoPhase + rightLeadTurns)));
    flangeLines[0].write(dry.left + p[feedback] * left);
    flangeLines[1].write(dry.right + p[feedback] * right);
    dry = aligned.process(dry);
    return { left * p[polarity], right * p[polarity] };
}
} // namespace duzazederu
