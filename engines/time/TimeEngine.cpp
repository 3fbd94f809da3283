#include "TimeEngine.h"

#include "TimeProducts.h"
#include "engines/common/InputGuard.h"
#include "engines/common/SampleRate.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
using namespace timeproducts;

namespace
{
// A non-finite rate runs at 48 kHz; any other is kept within 8 to 384 kHz.
constexpr double fallbackSampleRate = 48000.0;

// The main LFO's rate: slower for the reverbs than for the echoes and modulation products.
constexpr double reverbLfoHz = 0.19;
constexpr double echoLfoHz = 0.37;

bool isReverb(std::int32_t catalogId) noexcept
{
    return (catalogId >= aldruneId && catalogId <= estrovaId) || catalogId == kolvinaId;
}

// Line length int(seconds * sr) + extra; DelayLine keeps it at or above its minimum.
template <std::size_t N>
void sizeLines(std::array<DelayLine, N>& lines, double seconds, std::int32_t extra, double sampleRate)
{
    const auto length = static_cast<std::int32_t>(seconds * sampleRate) + extra;
    for (auto& line : lines)
        line.resize(length);
}
} // namespace

TimeEngine::TimeEngine(std::int32_t id) : catalogId(id), parameters(buildTimeDescriptor(id)) {}

void TimeEngine::prepare(double sampleRate, std::int32_t)
{
    rate = clampedSampleRate(sampleRate, fallbackSampleRate);

    sizeLines(mainLines, 2.2, 256, rate);
    sizeLines(auxiliaryLines, 0.3, 16, rate);
    sizeLines(tankLines, 0.4, 256, rate);
    sizeLines(diffuserLines, 0.06, 16, rate);

    dampingStates.fill(0.0f);
    noiseState = 1;
    lfo.reset((isReverb(catalogId) ? reverbLfoHz : echoLfoHz) / rate);
    pitchPhase = 0.0;
    pitchWindow = 0.06 * rate;
    clockPhase = 0.0;
    held = { 0.0f, 0.0f };
    tapeFramesHeld = 0;
    forgetRememberedValues();
    hilbertHistoryLeft.fill(0.0f);
    hilbertHistoryRight.fill(0.0f);
    hilbertIndex = 0;
    hilbertTable = hilbertCoefficients();

    if (catalogId == flangerId)
        latency = static_cast<std::int32_t>(std::ceil(0.012 * rate));
    else if (catalogId == sidebandId)
        latency = 64;
    else
        latency = 0;
    prepared = true;
}

// Values remembered per control value are derived afresh after a prepare; most depend on the rate.
void TimeEngine::forgetRememberedValues() noexcept
{
    imageTapDelays.forget();
    pitchStep.forget();
    clockedDamping.forget();
    dampingCoefficients.forget();
    tapeTransportKnown = false;
}

void TimeEngine::process(float* left, float* right, const float* values)
{
    if (!prepared || catalogId < firstId || catalogId > lastId)
        return;

    const float* p = parameters.take(values);

    const float inL = guardInput(*left);
    const float inR = guardInput(*right);
    StereoPair wet { inL, inR };

    switch (catalogId)
    {
        case aldruneId:
        case breviskId:
        case corvaneId:
        case delvaroId:
        case estrovaId:
        case kolvinaId:
            wet = reverb(p, inL, inR);
            break;
        case fandrielId:
            wet = fandriel(p, inL, inR);
            break;
        case glosvarId:
            wet = glosvar(p, inL, inR);
            break;
        case veskaroId:
            wet = veskaro(p, inL, inR);
            break;
        case jendrelId:
            wet = jendrel(p, inL, inR);
            break;
        default: // Products whose algorithm is not written yet answer with the dry pair.
            break;
    }

    const float mix = p[parameters.count() - 1];
    *left = inL + (wet.left - inL) * mix;
    *right = inR + (wet.right - inR) * mix;
}

// Crossed stereo echo: each line repeats its input after its own time; the recirculation passes through
// the damping filter and is blended across the lines by crossfeed, while the echo heard is the raw read.
// p holds the working values in descriptor order.
StereoPair TimeEngine::veskaro(const float* p, float inL, float inR) noexcept
{
    using namespace timeprimitives;
    const float timeL = p[0];
    const float timeR = p[1];
    const float feedback = p[2];
    const float crossfeed = p[3];
    const float damping = p[4];
    const float width = p[5];

    const float a = dampingCoefficientFor(damping);
    const float readL = mainLines[0].read(millisecondsToSamples(timeL, rate));
    const float readR = mainLines[1].read(millisecondsToSamples(timeR, rate));

    const float keep = 1.0f - crossfeed;
    onePole(dampingStates[0], keep * readL + crossfeed * readR, a, flushThreshold1e25);
    mainLines[0].write(inL + feedback * dampingStates[0]);
    onePole(dampingStates[1], keep * readR + crossfeed * readL, a, flushThreshold1e25);
    mainLines[1].write(inR + feedback * dampingStates[1]);

    return widen(readL, readR, width);
}
} // namespace duzazederu
