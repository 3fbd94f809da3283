// The tape echo: the crossed echo's skeleton without crossfeed, a 0.37 Hz wow on both read heads (the
// right a little later in the cycle) and a tape-like soft clip on every write that hardens with age.
#include "TimeEngine.h"

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
// The right head's wow, 0.11 of a cycle on from the left's.
const LfoLead rightWowLead = lfoLead(0.11);
} // namespace

TimeEngine::StereoPair TimeEngine::fandriel(const float* p, float inL, float inR) noexcept
{
    const float time = p[0];
    const float feedback = p[1];
    const float age = p[2];
    const float tone = p[3];
    const float wow = p[4];
    const float width = p[5];

    const LfoValues lfoNow = lfo.advance();
    const float c = dampingCoefficientFor(tone);

    // Wow depth in ms: 2 * age * wow.
    const double depth = 2.0 * static_cast<double>(age) * static_cast<double>(wow);
    const double timeL = time + depth * lfoNow.sine;
    const double timeR = time + depth * rightWowLead.apply(lfoNow);
    const float readL = mainLines[0].read(millisecondsToSamples(timeL, rate));
    const float readR = mainLines[1].read(millisecondsToSamples(timeR, rate));

    const float drive = 1.0f + 3.0f * age;
    damp(dampingStates[0], readL, c);
    mainLines[0].write(softClip(inL + feedback * dampingStates[0], drive));
    damp(dampingStates[1], readR, c);
    mainLines[1].write(softClip(inR + feedback * dampingStates[1], drive));

    return widen(readL, readR, width);
}
} // namespace duzazederu
