#include "Orlesk.h"

#include "LineLengths.h"
#include "TimePrimitives.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"
#include "engines/common/SoftClip.h"

#include <cmath>

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
constexpr double drumToHornSpeed = 0.78;

// A rotor's read, around its line's centre delay, and its level swing, each by the mic distance at full
// swing: the horn's reads move 1.2 ms about 3 ms and its level by half, the drum's 0.4 ms about 4 ms and a
// quarter.
struct Rotor
{
    double centreMs;
    double sweepMs;
    float levelSwing;
};
constexpr Rotor horn { 3.0, 1.2, 0.5f };
constexpr Rotor drum { 4.0, 0.4, 0.25f };

// A rotor as the mics at a distance hear it, for a span: its reads' centre and sweep in samples, its level
// swing and its band's gain.
struct RotorAtMics
{
    double centre;
    double sweep;
    float swing;
    float gain;

    RotorAtMics(const Rotor& rotor, float mic, float bandGain, double rate) noexcept
        : centre(millisecondsToSamples(rotor.centreMs, rate)),
          sweep(millisecondsToSamples(rotor.sweepMs * mic, rate)),
          swing(rotor.levelSwing * mic),
          gain(bandGain)
    {
    }

    // The near (+) and far (-) mics' reads at the rotor's sine s, and their gains.
    void plan(double sine, double* delays, float* gains) const noexcept
    {
        const double moved = sweep * sine;
        const float level = swing * static_cast<float>(sine);
        delays[0] = centre + moved;
        delays[1] = centre - moved;
        gains[0] = (1.0f + level) * gain;
        gains[1] = (1.0f - level) * gain;
    }
};
} // namespace

void Orlesk::prepare(double newRate)
{
    sampleRate = newRate;
    speed = 0.0;
    hornRotor.reset(0.0);
    drumRotor.reset(0.0);
    glide.forget();
    batches.clear();
    crossoverCoefficient.prepare(sampleRate);
    low = 0.0f;
    resizeLines(lines, mainLineLength, sampleRate);
}

// The rotors' speed, phases, reads and gains for the batch's frames, and the span's crossover coefficient.
void Orlesk::workOutRotors(const float* p) noexcept
{
    const double target = p[fast] >= 0.5f ? fastHz : slowHz;
    const double step = glide.get(p[acceleration], [this](float seconds) {
        return 1.0 - std::exp(-1.0 / (static_cast<double>(seconds) * sampleRate));
    });
    crossoverA = crossoverCoefficient.forCorner(p[crossover]);
    const RotorAtMics hornHeard(horn, p[mic], 2.0f * p[balance], sampleRate);
    const RotorAtMics drumHeard(drum, p[mic], 2.0f * (1.0f - p[balance]), sampleRate);
    // Worked on in locals, which the stores into the batch cannot alias.
    double v = speed;
    Lfo hornTurn = hornRotor;
    Lfo drumTurn = drumRotor;
    const std::size_t frames = batches.open(framesPerBatch);
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        const double before = v;
        v += (target - v) * step;
        // Once the speed has settled on its target it stays there, and so do the rotors' steps.
        if (v != before)
        {
            hornTurn.retune(v / sampleRate);
            drumTurn.retune(drumToHornSpeed * v / sampleRate);
        }
        RotorFrame& heard = rotorFrames[frame];
        hornHeard.plan(hornTurn.advance().sine, &heard.delays[0], &heard.gains[0]);
        drumHeard.plan(drumTurn.advance().sine, &heard.delays[2], &heard.gains[2]);
    }
    speed = v;
    hornRotor = hornTurn;
    drumRotor = drumTurn;
}

StereoPair Orlesk::process(const float* p, StereoPair in) noexcept
{
    if (batches.usedUp())
        workOutRotors(p);
    const RotorFrame& heard = rotorFrames[batches.next()];

    const float x = softClip((in.left + in.right) * 0.5f, p[drive]);
    onePole(low, x, crossoverA, flushThreshold1e25);
    const float high = x - low;

    const float hornNear = lines[0].read(heard.delays[0]) * heard.gains[0];
    const float hornFar = lines[0].read(heard.delays[1]) * heard.gains[1];
    const float drumNear = lines[1].read(heard.delays[2]) * heard.gains[2];
    const float drumFar = lines[1].read(heard.delays[3]) * heard.gains[3];
    lines[0].write(high);
    lines[1].write(low);
    return { hornNear + drumNear, hornFar + drumFar };
}
} // namespace duzazederu
