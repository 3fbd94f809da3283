#include "Morvast.h"

#include "LineLengths.h"
#include "TimePrimitives.h"

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
// With through-zero off, the sweep stays this far behind the dry signal.
constexpr double behindZeroMs = 11.0;

// The right side's sweep leads the left's by 0.03 cycle.
const LfoLead rightLead = lfoLead(0.03);
} // namespace

void Morvast::prepare(double newRate)
{
    sampleRate = newRate;
    lfo.prepare(sampleRate);
    // The catalog's function, past the member of the same name.
    aligned.resize(duzazederu::latencySamples(traitsOf(catalogId).latency, sampleRate));
    resizeLines(flangeLines, tankLineLength, sampleRate);
}

StereoPair Morvast::process(const float* p, StereoPair& dry) noexcept
{
    const LfoValues now = lfo.advance(p[rate]);
    const auto latency = static_cast<double>(aligned.frames());
    const auto flangeDelay = [&](double sweep) {
        double ms = p[delay] + p[depth] * sweep;
        if (p[throughzero] < 0.5f)
            ms += behindZeroMs;
        return millisecondsToSamples(ms, sampleRate) + latency;
    };
    const float left = flangeLines[0].read(flangeDelay(now.sine));
    const float right = flangeLines[1].read(flangeDelay(rightLead.apply(now)));
    flangeLines[0].write(dry.left + p[feedback] * left);
    flangeLines[1].write(dry.right + p[feedback] * right);
    dry = aligned.process(dry);
    return { left * p[polarity], right * p[polarity] };
}
} // namespace duzazederu
