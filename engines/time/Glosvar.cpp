#include "Glosvar.h"

#include "LineLengths.h"
#include "TimePrimitives.h"
#include "engines/common/FastMath.h"
#include "engines/common/FlushToZero.h"
#include "engines/common/OnePole.h"

#include <algorithm>

namespace duzazederu
{
using namespace timeprimitives;

namespace
{
constexpr double stages = 1024.0;
constexpr double slowestClock = 1000.0;
} // namespace

void Glosvar::prepare(double sampleRate)
{
    rate = sampleRate;
    resizeLines(lines, mainLineLength, rate);
    dampingStates.fill(0.0f);
    noiseState = 1;
    clockedDamping.forget();
    clockPhase = 0.0;
    held = { 0.0f, 0.0f };
    batches.clear();
}

// The batch's reads, taken before any of its writes, and what the clock makes of them: the pair held at each
// tick blended with the plain reads into the damping's input; the clock noise of every write, drawn left then
// right frame by frame.
void Glosvar::openBatch(const float* p) noexcept
{
    const double delay = millisecondsToSamples(p[time], rate);
    const auto frames = static_cast<std::int32_t>(batches.open(
        static_cast<std::size_t>(std::min({ static_cast<std::int32_t>(framesPerBatch), lines[0].framesBeforeWrap(),
                                            lines[0].framesReadableAhead(delay) }))));
    std::array<std::array<float, framesPerBatch>, 2> reads;
    lines[0].readSpan(delay, frames, reads[0].data());
    lines[1].readSpan(delay, frames, reads[1].data());

    const double clockRate = std::min(rate, std::max(slowestClock, stages * 1000.0 / static_cast<double>(p[time])));
    const double corner =
        std::min(static_cast<double>(p[tone]), (0.45 - 0.3 * static_cast<double>(p[colour])) * clockRate);
    batch.damping = clockedDamping.get(corner, [this](double hz) { return onePoleCoefficient(hz, rate); });
    const float coloured = p[colour];
    const float plain = 1.0f - coloured;
    for (std::size_t k = 0; k < static_cast<std::size_t>(frames); ++k)
    {
        clockPhase += clockRate / rate;
        if (clockPhase >= 1.0)
        {
            clockPhase -= 1.0;
            held = { reads[0][k], reads[1][k] };
        }
        batch.filtered[0][k] = coloured * held.left + plain * reads[0][k];
        batch.filtered[1][k] = plain * reads[1][k] + coloured * held.right;
        batch.noise[0][k] = p[noise] * nextNoise(noiseState);
        batch.noise[1][k] = p[noise] * nextNoise(noiseState);
    }
    batch.frames = frames;
    batch.writes = { lines[0].claim(frames), lines[1].claim(frames) };
    batch.feedback = p[feedback];
    batch.width = p[width];
}

// The soft clip of the batch's writes, once they are all in: a tanh, side by side.
void Glosvar::clipWrites() noexcept
{
    const std::int32_t frames = batch.frames;
    for (float* writes : batch.writes)
        for (std::int32_t k = 0; k < frames; ++k)
            writes[k] = fastmath::lanes::tanh(writes[k]);
}

// The clock noise goes into the lines on every frame, so with any noise the echo never falls silent.
double Glosvar::tailSeconds(const float* p) noexcept
{
    if (p[noise] > 0.0f)
        return tail::endless;
    const double trip = 0.001 * p[time];
    return tail::ofRecirculation(trip, trip, p[feedback]);
}
} // namespace duzazederu
