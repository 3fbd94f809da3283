#include "Orlesk.h"

#include "LineLengths.h"
#include "TimePrimitives.h"
#include "engines/common/FastMath.h"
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

// The near (+) and far (-) mics' reads of a rotor at sine s, each weighted by its level and the band's gain.
StereoPair hear(const DelayLine& line, const Rotor& rotor, double sine, float mic, float gain, double rate) noexcept
{
    const double sweep = rotor.sweepMs * mic * sine;
    const float swing = rotor.levelSwing * mic * static_cast<float>(sine);
    const float near = line.read(millisecondsToSamples(rotor.centreMs + sweep, rate));
    const float far = line.read(millisecondsToSamples(rotor.centreMs - sweep, rate));
    return { near * (1.0f + swing) * gain, far * (1.0f - swing) * gain };
}
} // namespace

void Orlesk::prepare(double newRate)
{
    sampleRate = newRate;
    speed = 0.0;
    hornPhase = 0.0;
    drumPhase = 0.0;
    glide.forget();
    crossoverCoefficient.prepare(sampleRate);
    low = 0.0f;
    resizeLines(lines, mainLineLength, sampleRate);
}

StereoPair Orlesk::process(const float* p, StereoPair in) noexcept
{
    const double target = p[fast] >= 0.5f ? fastHz : slowHz;
    speed += (target - speed) * glide.get(p[acceleration], [this](float seconds) {
        return 1.0 - std::exp(-1.0 / (static_cast<double>(seconds) * sampleRate));
    });
    advancePhase(hornPhase, speed / sampleRate);
    advancePhase(drumPhase, drumToHornSpeed * speed / sampleRate);

    const float x = softClip((in.left + in.right) * 0.5f, p[drive]);
    onePole(low, x, crossoverCoefficient.forCorner(p[crossover]), flushThreshold1e25);
    const float high = x - low;

    const float hornGain = 2.0f * p[balance];
    const StereoPair hornHeard = hear(lines[0], horn, fastmath::sinTurns(hornPhase), p[mic], hornGain, sampleRate);
    const StereoPair drumHeard =
        hear(lines[1], drum, fastmath::sinTurns(drumPhase), p[mic], 2.0f * (1.0f - p[balance]), sampleRate);
    lines[0].write(high);
    lines[1].write(low);
    return { hornHeard.left + drumHeard.left, hornHeard.right + drumHeard.right };
}
} // namespace duzazederu
