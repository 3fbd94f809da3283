#include "DynamicsEngine.h"

#include "engines/common/FusedMultiplyAdd.h"
#include "engines/common/SampleRate.h"
#include "engines/common/TabledOctaves.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
namespace
{
// A non-finite rate or one below 8 kHz runs at 44.1 kHz; higher rates are kept.
constexpr double defaultRate = 44100.0;
constexpr std::int32_t yrvaneId = 9;
} // namespace

DynamicsEngine::DynamicsEngine(std::int32_t id)
    : catalogId(id), fusedMultiplyAdd(fastmath::processorHasFusedMultiplyAdd()), parameters(buildDynamicsDescriptor(id))
{
    fastmath::tabled::prepareTables();
    resetSignalState();
}

void DynamicsEngine::resetSignalState() noexcept
{
    for (auto& slot : biquads)
        slot.reset();
    envelopes.fill(0.0f);
    gain = 1.0f;
    feedbackLevel = 0.0f;
    gateOpen = false;
    holdCounter = 0;
    crossoverMemories.fill(0.0f);
    previousSamples.fill(0.0f);
    outputSmoothers.fill(0.0);
    limiterWriteIndex = 0;
    reduction = 0.0f;
    bandValues.fill(0.0f);
}

// The cached coefficients depend on the rate as well as on their control.
void DynamicsEngine::forgetDerivedValues() noexcept
{
    for (auto& cache : followerCoefficients)
        cache.forget();
    for (auto& cache : crossoverCoefficients)
        cache.forget();
    lookaheadWindow.forget();
}

void DynamicsEngine::prepare(double sampleRate, std::int32_t)
{
    rate = sampleRateOrFallback(sampleRate, defaultRate);
    resetSignalState();
    forgetDerivedValues();

    if (catalogId != yrvaneId)
    {
        latency = 0;
        limiterDelay.clear();
        peakTree.clear();
        return;
    }
    latency = static_cast<std::int32_t>(std::ceil(0.01 * rate));
    const auto frames = static_cast<std::size_t>(latency) + 1;
    limiterDelay.assign(frames, StereoPair { 0.0f, 0.0f });
    peakTree.resize(frames);
}

float DynamicsEngine::bandReduction(std::int32_t band) const noexcept
{
    return bandValues[static_cast<std::size_t>(std::clamp(band, 0, 3))];
}

void DynamicsEngine::processBlock(float* left, float* right, std::int32_t frames, const float* values) noexcept
{
    const float* p = parameters.take(values);
    const dynamics::Span span { left, right, frames };
    switch (catalogId)
    {
        case 2: tovrel(p, span); break;
        case 3: quendra(p, span); break;
        case 4: marvisk(p, span); break;
        case 5: zeltane(p, span); break;
        case 6: brunact(p, span); break;
        case 7: olvidra(p, span); break;
        case 8: pestrel(p, span); break;
        case yrvaneId: yrvane(p, span); break;
        case 10: skelda(p, span); break;
        // Ids 0, 1 and unknown ids pass through, and for now so do 11 to 20 (equalisers, ladder, formant).
        default:
            runFrames(span, 1.0f, [](float l, float r) { return StereoPair { l, r }; });
            reduction = 0.0f;
            break;
    }
}
} // namespace duzazederu
