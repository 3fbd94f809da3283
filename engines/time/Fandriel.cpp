#include "Fandriel.h"

#include "LineLengths.h"
#include "engines/common/FastMath.h"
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
    frameParity = 0;
    batches.clear();
}

// Wow depth in ms: 2 * age * wow; the soft clip's drive: 1 + 3 * age.
Fandriel::Transport Fandriel::transportFor(const TransportControls& controls) const noexcept
{
    const auto [timeMs, ageAmount, toneHz, wowAmount] = controls;
    const double depth = 2.0 * static_cast<double>(ageAmount) * static_cast<double>(wowAmount);
    return { millisecondsToSamples(timeMs, rate), millisecondsToSamples(depth, rate),
             onePoleCoefficient(static_cast<double>(toneHz), rate), softClipDrive(1.0f + 3.0f * ageAmount) };
}

// The batch's reads under the wow, taken before any of its writes, and the echo heard. The reads stand where
// those of a line that keeps every other frame's write back until the next one stood: a held frame is not yet in
// that line, so its reads reach one sample less back from one sample earlier, which rounds the same but where
// the two delays straddle a power of two.
void Fandriel::openBatch(const float* p) noexcept
{
    const Transport& now = transport.get({ p[time], p[age], p[tone], p[wow] },
                                         [this](const TransportControls& controls) { return transportFor(controls); });
    const std::int32_t readable =
        lines[0].framesReadableAhead(now.delaySamples - now.wowDepthSamples - static_cast<double>(framesPerPair));
    const auto frames = static_cast<std::int32_t>(batches.open(static_cast<std::size_t>(
        std::min({ static_cast<std::int32_t>(framesPerBatch), lines[0].framesBeforeWrap(), readable }))));

    for (std::int32_t k = 0; k < frames; ++k)
    {
        const std::int32_t held = frameParity;
        frameParity ^= 1;
        const double delay = now.delaySamples - static_cast<double>(held);
        const LfoValues lfoNow = wowLfo.advance();
        const auto slot = static_cast<std::size_t>(k);
        batch.reads[0][slot] = lines[0].readAfter(k - held, delay + now.wowDepthSamples * lfoNow.sine);
        batch.reads[1][slot] = lines[1].readAfter(k - held, delay + now.wowDepthSamples * rightWowLead.apply(lfoNow));
    }
    const float w = p[width];
    for (std::size_t k = 0; k < static_cast<std::size_t>(frames); ++k)
    {
        const StereoPair wide = widen(batch.reads[0][k], batch.reads[1][k], w);
        batch.wet[0][k] = wide.left;
        batch.wet[1][k] = wide.right;
    }
    batch.frames = frames;
    batch.writes = { lines[0].claim(frames), lines[1].claim(frames) };
    batch.damping = now.damping;
    batch.drive = now.drive;
    batch.feedback = p[feedback];
}

// The soft clip of the batch's writes, once they are all in, side by side.
void Fandriel::clipWrites() noexcept
{
    const float inverse = batch.drive.inverse;
    const std::int32_t frames = batch.frames;
    for (float* writes : batch.writes)
        for (std::int32_t k = 0; k < frames; ++k)
            writes[k] = fastmath::lanes::tanh(writes[k]) * inverse;
}

// The damping and the clip never raise a repeat's level above its feedback share; a trip is the tape's time
// plus the wow's deepest reach.
double Fandriel::tailSeconds(const float* p) noexcept
{
    const double trip = 0.001 * (p[time] + 2.0 * p[age] * p[wow]);
    return tail::ofRecirculation(trip, trip, p[feedback]);
}
} // namespace duzazederu
