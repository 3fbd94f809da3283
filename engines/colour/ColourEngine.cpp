#include "ColourEngine.h"

#include "engines/common/InputGuard.h"
#include "engines/common/SampleRate.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
namespace
{
constexpr std::int32_t sombrikId = 21;
constexpr std::int32_t ethvaneId = 22;
constexpr std::int32_t mirkolId = 23;
constexpr std::int32_t drestanId = 24;
constexpr std::int32_t quilbarId = 25;
constexpr std::int32_t vospraId = 26;
constexpr std::int32_t helmiroId = 27;
constexpr std::int32_t tarveskId = 28;
constexpr std::int32_t ulbranaId = 29;
constexpr std::int32_t zorvidaId = 30;
constexpr std::int32_t ruvestaId = 50;
constexpr std::int32_t balquidId = 51;

constexpr std::size_t longestResponse = 2048;

// Beyond this level a product's gains, filters or tape interpolation could overflow into an infinity that
// would stay in its memories; no audio comes near it. The input guard limits finite samples to +-1e30.
constexpr float largestInput = 1.0e30f;

// A non-finite rate runs at 48 kHz; any other is kept within 8 to 384 kHz.
constexpr double fallbackSampleRate = 48000.0;

// The delay a product adds, in samples, truncated toward zero: the tape transport of Sombrik and Mirkol
// (4 ms) and the pitch analysis window of Ruvesta and Balquid (30 ms).
std::int32_t latencyOf(std::int32_t catalogId, double sampleRate) noexcept
{
    if (catalogId == sombrikId || catalogId == mirkolId)
        return static_cast<std::int32_t>(0.004 * sampleRate);
    if (catalogId == ruvestaId || catalogId == balquidId)
        return static_cast<std::int32_t>(0.03 * sampleRate);
    return 0;
}
} // namespace

ColourEngine::ColourEngine(std::int32_t id) : catalogId(id)
{
    const ProductDescriptor descriptor = buildColourDescriptor(id);
    // "output" and "mix" are always the last two values.
    valueCount = std::clamp(descriptor.parameterCount, 2, maxParameters);
    for (std::int32_t i = 0; i < descriptor.parameterCount && i < maxParameters; ++i)
        defaults[static_cast<std::size_t>(i)] = descriptor.parameters[i].defaultValue;
}

void ColourEngine::prepare(double sampleRate, std::int32_t)
{
    rate = clampedSampleRate(sampleRate, fallbackSampleRate);
    secondsPerSample = 1.0 / rate;
    samplesPerMillisecond = static_cast<float>(0.001 * rate);
    shaperCoefficient = OversampledWaveshaper::coefficient(rate);
    elapsedSeconds = 0.0;

    const auto tapeLength = static_cast<std::int32_t>(0.12 * rate) + 4;
    for (ColourChannel& channel : channels)
    {
        channel.clearMemories();
        channel.tape.resize(tapeLength);
    }

    ethvane.prepare(rate);
    drestan.prepare(rate);
    quilbar.prepare(rate);
    vospra.prepare(rate);
    zorvida.prepare();

    latency = latencyOf(catalogId, rate);
    prepared = true;
}

void ColourEngine::setImpulseResponse(const float* samples, std::size_t count)
{
    if (samples == nullptr || count == 0)
        response.assign(1, 1.0f);
    else
        response.assign(samples, samples + std::min(count, longestResponse));
}

StereoPair ColourEngine::blockDc(StereoPair y) noexcept
{
    return { channels[0].dcBlocker.process(y.left), channels[1].dcBlocker.process(y.right) };
}

// Writes the frame to the tape and replaces dry with the tape read at the latency, so that the dry
// signal stays aligned with what the product reports.
void ColourEngine::recordTape(StereoPair& dry) noexcept
{
    // Read after the write: a read d samples back is a delay of d + 1.
    const double aligned = static_cast<double>(latency) + 1.0;
    channels[0].tape.write(dry.left);
    channels[1].tape.write(dry.right);
    dry = { channels[0].tape.read(aligned), channels[1].tape.read(aligned) };
}

// Records the frame and plays it back displaced by float(0.001 sr) depth wowAndFlutter(t) samples around
// the latency.
StereoPair ColourEngine::playTape(float depthMilliseconds, StereoPair& dry) noexcept
{
    recordTape(dry);
    const float displacement = samplesPerMillisecond * depthMilliseconds * wowAndFlutter(elapsedSeconds);
    const double delay = static_cast<double>(displacement) + static_cast<double>(latency) + 1.0;
    return { channels[0].tape.read(delay), channels[1].tape.read(delay) };
}

void ColourEngine::process(float* left, float* right, const float* values)
{
    // The buffers are sized by prepare; until then the samples stay as they are.
    if (!prepared)
        return;

    const float* p = values != nullptr ? values : defaults.data();
    const StereoPair in { guardInput(*left, largestInput), guardInput(*right, largestInput) };

    elapsedSeconds += secondsPerSample;
    if (elapsedSeconds > 1000.0)
        elapsedSeconds -= 1000.0;

    StereoPair dry = in;
    StereoPair wet = in;
    switch (catalogId)
    {
        case sombrikId:
            sombrik.update(p, rate);
            wet = blockDc(sombrik.process(channels, playTape(sombrik.depthMilliseconds(), dry), shaperCoefficient));
            break;
        case ethvaneId:
            ethvane.update(p, rate);
            wet = blockDc(ethvane.process(channels, in, shaperCoefficient));
            break;
        case mirkolId:
            mirkol.update(p, rate);
            wet =
                blockDc(mirkol.process(channels, playTape(mirkol.depthMilliseconds(), dry), shaperCoefficient, noise));
            break;
        case drestanId:
            drestan.update(p, rate);
            wet = blockDc(drestan.process(channels, in, shaperCoefficient));
            break;
        case quilbarId:
            quilbar.update(p, rate);
            wet = blockDc(quilbar.process(channels, in, shaperCoefficient));
            break;
        case vospraId:
            vospra.update(p, rate);
            wet = blockDc(vospra.process(channels, in, shaperCoefficient));
            break;
        case helmiroId:
            helmiro.update(p, rate);
            wet = blockDc(helmiro.process(channels, in, shaperCoefficient));
            break;
        case tarveskId:
            tarvesk.update(p, rate);
            wet = blockDc(tarvesk.process(channels, in, shaperCoefficient));
            break;
        case ulbranaId:
            ulbrana.update(p, rate);
            wet = blockDc(ulbrana.process(channels, in, shaperCoefficient));
            break;
        case zorvidaId:
            wet = zorvida.process(channels, in, p, rate, noise);
            break;
        case ruvestaId:
        case balquidId:
            // Until the pitch products land, their input passes through delayed by the latency they report.
            recordTape(dry);
            wet = dry;
            break;
        default: // Ilvarno, Torvenn, Kesmira and Pimvaro pass their input through until their products land.
            break;
    }

    const float gain = outputGain.get(p[valueCount - 2]);
    const float mix = p[valueCount - 1];
    *left = dry.left + (wet.left * gain - dry.left) * mix;
    *right = dry.right + (wet.right * gain - dry.right) * mix;
}
} // namespace duzazederu
