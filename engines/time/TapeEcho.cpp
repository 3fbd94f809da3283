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

StereoPair TimeEngine::fandriel(const float* p, float inL, float inR) noexcept
{
    const float time = p[0];
    const float feedback = p[1];
    const float age = p[2];
    const float tone = p[3];
    const float wow = p[4];
    const float width = p[5];

    // Wow depth in ms: 2 * age * wow; the soft clip's drive: 1 + 3 * age. Worked out again only when a
    // control has moved.
    if (parameters.changed() || !tapeTransportKnown)
    {
        const double depth = 2.0 * static_cast<double>(age) * static_cast<double>(wow);
        tapeTransport = { millisecondsToSamples(time, rate), millisecondsToSamples(depth, rate),
                          onePoleCoefficient(static_cast<double>(tone), rate), softClipDrive(1.0f + 3.0f * age) };
        tapeTransportKnown = true;
    }
    const TapeTransport& transport = tapeTransport;
    const float c = transport.damping;

    // Two frames held: clipped and written first, with nothing of this frame in them, so that the clip can
    // run alongside the reads.
    if (tapeFramesHeld == 2)
    {
        const std::array<float, 4> clipped = softClipDriven(heldTapeWrites, heldInverseDrives);
        mainLines[0].write(clipped[0]);
        mainLines[1].write(clipped[1]);
        mainLines[0].write(clipped[2]);
        mainLines[1].write(clipped[3]);
        tapeFramesHeld = 0;
    }

    // A held frame is not yet in the lines: one sample less reaches back as far.
    const double delay = transport.delaySamples - static_cast<double>(tapeFramesHeld);
    const LfoValues lfoNow = lfo.advance();
    const float readL = mainLines[0].read(delay + transport.wowDepthSamples * lfoNow.sine);
    const float readR = mainLines[1].read(delay + transport.wowDepthSamples * rightWowLead.apply(lfoNow));

    onePole(dampingStates[0], readL, c, flushThreshold1e25);
    onePole(dampingStates[1], readR, c, flushThreshold1e25);
    const auto slot = static_cast<std::size_t>(2 * tapeFramesHeld);
    heldTapeWrites[slot] = (inL + feedback * dampingStates[0]) * transport.drive.drive;
    heldTapeWrites[slot + 1] = (inR + feedback * dampingStates[1]) * transport.drive.drive;
    heldInverseDrives[slot] = transport.drive.inverse;
    heldInverseDrives[slot + 1] = transport.drive.inverse;
    ++tapeFramesHeld;

    return widen(readL, readR, width);
}
} // namespace duzazederu
