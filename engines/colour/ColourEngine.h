#pragma once

#include "ColourChannel.h"
#include "ColourPrimitives.h"
#include "SaturationProducts.h"
#include "TapeProducts.h"
#include "Zorvida.h"
#include "engines/common/EngineContract.h"
#include "catalog/Catalog.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace duzazederu
{
// The colour family, catalog ids 21 to 30 and 49 to 54. One stereo frame per process call: input guard
// (non-finite samples become 0, others are limited to +-1e30), the product's wet pair (per channel, then a
// DC blocker for the waveshaping products), and the output stage left = dry + (wet 10^(0.05 output) - dry) mix,
// with "output" and "mix" the last two values. The dry pair is the guarded input, delayed by the latency
// where the product has one. Values are used as delivered; without a values array the product's defaults
// stand in. process() leaves the samples alone until the first prepare().
class ColourEngine
{
public:
    static constexpr EngineContract contract { true, false, false, true };

    explicit ColourEngine(std::int32_t catalogId);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    void process(float* left, float* right, const float* values);
    void processBlock(float* left, float* right, std::int32_t frames, const float* values) noexcept
    {
        for (std::int32_t i = 0; i < frames; ++i)
            process(left + i, right + i, values);
    }
    std::int32_t latencySamples() const noexcept { return latency; }
    void setImpulseResponse(const float* samples, std::size_t count);

    double sampleRate() const noexcept { return rate; }
    bool isPrepared() const noexcept { return prepared; }
    std::int32_t parameterCount() const noexcept { return valueCount; }
    std::int32_t tapeLength() const noexcept { return channels[0].tape.length(); }
    double timeSeconds() const noexcept { return elapsedSeconds; }
    std::uint32_t noiseState() const noexcept { return noise.state(); }
    const std::vector<float>& impulseResponse() const noexcept { return response; }

private:
    StereoPair blockDc(StereoPair y) noexcept;
    void recordTape(StereoPair& dry) noexcept;
    StereoPair playTape(float depthMilliseconds, StereoPair& dry) noexcept;

    std::int32_t catalogId;
    std::int32_t valueCount = 0;
    std::array<float, maxParameters> defaults {};

    double rate = 48000.0;
    double secondsPerSample = 1.0 / 48000.0;
    float samplesPerMillisecond = 48.0f;
    float shaperCoefficient = 0.0f;
    bool prepared = false;
    std::int32_t latency = 0;

    ColourChannels channels;
    double elapsedSeconds = 0.0;
    colourprimitives::NoiseSource noise;
    colourprimitives::DecibelGain outputGain;

    Sombrik sombrik;
    Ethvane ethvane;
    Mirkol mirkol;
    Drestan drestan;
    Quilbar quilbar;
    Vospra vospra;
    Helmiro helmiro;
    Tarvesk tarvesk;
    Ulbrana ulbrana;
    Zorvida zorvida;

    // The cabinet response: at most 2048 samples, a unit impulse when set empty.
    std::vector<float> response;
};
} // namespace duzazederu
