// The tape echo: the crossed echo's skeleton without crossfeed, a 0.37 Hz wow on both read heads (the
// right a little later in the cycle) and a tape-like soft clip on every write that hardens with age.
#include "TimeEngine.h"

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
constexpr double rightWowLag = 0.11;
} // namespace

TimeEngine::StereoPair TimeEngine::fandriel(const float* p, float inL, float inR) noexcept
{
    const float time = p[0];
    const float feedback = p[1];
    const float age = p[2];
    const float tone = p[3];
    const float wow = p[4];
    const float width = p[5];

    advancePhase(lfoPhase, echoLfoStep);
    const float c = dampingCache.get(tone, rate);

    // Wow depth in ms: 2 * age * wow. Without depth the sines would only be multiplied by 0.
    const double depth = 2.0 * static_cast<double>(age) * static_cast<double>(wow);
    double timeL = time;
    double timeR = time;
    if (depth != 0.0)
    {
        timeL += depth * lfoSine(lfoPhase);
        timeR += depth * lfoSine(lfoPhase, rightWowLag);
    }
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
