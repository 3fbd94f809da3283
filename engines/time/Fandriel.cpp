#include "Fandriel.h"

#include "LineLengths.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
constexpr double wowHz = 0.37;

// The right head's wow, 0.11 of a cycle on from the left's.
const LfoLead rightWowLead = lfoLead(0.11);
} // namespace

void Fandriel::prepare(double sampleRate)
{
    rate = sampleRate;
    resizeLines(lines, mainLineLength, rate);
    dampingStates.fill(0.0f);
    wowLfo.reset(wowHz / rate);
    transport.forget();
    framesHeld = 0;
}

// Wow depth in ms: 2 * age * wow; the soft clip's drive: 1 + 3 * age.
Fandriel::Transport Fandriel::transportFor(const TransportControls& controls) const noexcept
{
    const auto [timeMs, ageAmount, toneHz, wowAmount] = controls;
    const double depth = 2.0 * static_cast<double>(ageAmount) * static_cast<double>(wowAmount);
    return { millisecondsToSamples(timeMs, rate), millisecondsToSamples(depth, rate),
             onePoleCoefficient(static_cast<double>(toneHz), rate), softClipDrive(1.0f + 3.0f * ageAmount) };
}

StereoPair Fandriel::process(const float* p, StereoPair in) noexcept
{
    const Transport& now = transport.get({ p[time], p[age], p[tone], p[wow] },
                                         [this](const TransportControls& controls) { return transportFor(controls); });
    const float c = now.damping;

    // Two frames held: clipped and written first, with nothing of this frame in them, so that the clip can
    // run alongside the reads.
    if (framesHeld == 2)
    {
        const std::array<float, 4> clipped = softClipDriven(heldWrites, heldInverseDrives);
        lines[0].write(clipped[0]);
        lines[1].write(clipped[1]);
        lines[0].write(clipped[2]);
        lines[1].write(clipped[3]);
        framesHeld = 0;
    }

    // A held frame is not yet in the lines: one sample less reaches back as far.
    const double delay = now.delaySamples - static_cast<double>(framesHeld);
    const LfoValues lfoNow = wowLfo.advance();
    const float readL = lines[0].read(delay + now.wowDepthSamples * lfoNow.sine);
    const float readR = lines[1].read(delay + now.wowDepthSamples * rightWowLead.apply(lfoNow));

    onePole(dampingStates[0], readL, c, flushThreshold1e25);
    onePole(dampingStates[1], readR, c, flushThreshold1e25);
    const auto slot = static_cast<std::size_t>(2 * framesHeld);
    heldWrites[slot] = (in.left + p[feedback] * dampingStates[0]) * now.drive.drive;
    heldWrites[slot + 1] = (in.right + p[feedback] * dampingStates[1]) * now.drive.drive;
    heldInverseDrives[slot] = now.drive.inverse;
    heldInverseDrives[slot + 1] = now.drive.inverse;
    ++framesHeld;

    return widen(readL, readR, p[width]);
}

// The damping and the clip never raise a repeat's level above its feedback share; a trip is the tape's time
// plus the wow's deepest reach.
double Fandriel::tailSeconds(const float* p) noexcept
{
    const double trip = 0.001 * (p[time] + 2.0 * p[age] * p[wow]);
    return tail::ofRecirculation(trip, trip, p[feedback]);
}
} // namespace duzazederu
