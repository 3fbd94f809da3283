#include "ColourEngine.h"

#include "engines/common/InputGuard.h"
#include "engines/common/ProductLatency.h"
#include "engines/common/SampleRate.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

namespace duzazederu
{
namespace
{
// A product that takes a cabinet response states setImpulseResponse(samples, count) and impulseResponse().
template <typename Product, typename = void>
constexpr bool takesImpulseResponse = false;
template <typename Product>
constexpr bool takesImpulseResponse<Product, std::void_t<decltype(&Product::setImpulseResponse)>> = true;

// A product that runs a span of frames at a time states processSpan(left, right, frames, emit) and calls
// emit(i, dry, wet) for every frame; the others take one frame at a time.
using FrameSink = void (*)(std::int32_t, StereoPair, StereoPair);
template <typename Product, typename = void>
constexpr bool processesSpans = false;
template <typename Product>
constexpr bool processesSpans<
    Product, std::void_t<decltype(std::declval<Product&>().processSpan(
                 std::declval<float*>(), std::declval<float*>(), std::int32_t {}, std::declval<FrameSink>()))>> = true;

// Beyond this level a product's gains, filters or tape interpolation could overflow into an infinity that
// would stay in its memories; no audio comes near it. The input guard limits finite samples to +-1e30.
constexpr float largestInput = 1.0e30f;

// A non-finite rate runs at 48 kHz; any other is kept within 8 to 384 kHz.
constexpr double fallbackSampleRate = 48000.0;
} // namespace

ColourEngine::ColourEngine(std::int32_t catalogId) : ColourEngine(catalogId, StandInOnly {})
{
    Products::emplace(product, catalogId);
    spanRunner = runnerOf(product);
}

ColourEngine::ColourEngine(std::int32_t catalogId, StandInOnly)
{
    const ProductDescriptor descriptor = buildColourDescriptor(catalogId);
    valueCount = std::clamp(descriptor.parameterCount, 2, maxParameters);
    for (std::int32_t i = 0; i < descriptor.parameterCount && i < maxParameters; ++i)
        defaults[static_cast<std::size_t>(i)] = descriptor.parameters[i].defaultValue;

    Products::emplaceStandIn(product, catalogId);
    spanRunner = runnerOf(product);
}

// The values hold still over a span, so the product takes them once.
template <typename Product>
void ColourEngine::run(Product& running, float* __restrict left, float* __restrict right, std::int32_t frames,
                       const float* p) noexcept
{
    running.update(p);
    // Each product names its "output" and "mix" slots.
    const float gain = outputGain.get(p[running.output]);
    const float mix = p[running.mix];
    // The guard in a loop of its own, which vectorises, leaves the product's loop its registers.
    for (std::int32_t i = 0; i < frames; ++i)
    {
        left[i] = guardInput(left[i], largestInput);
        right[i] = guardInput(right[i], largestInput);
    }
    const auto outputStage = [&](std::int32_t i, StereoPair dry, StereoPair wet) {
        left[i] = dry.left + (wet.left * gain - dry.left) * mix;
        right[i] = dry.right + (wet.right * gain - dry.right) * mix;
    };
    if constexpr (processesSpans<Product>)
        running.processSpan(left, right, frames, outputStage);
    else
        for (std::int32_t i = 0; i < frames; ++i)
        {
            StereoPair dry { left[i], right[i] };
            // A product that delays its signal replaces dry with its latency-aligned copy.
            const StereoPair wet = running.process(dry);
            outputStage(i, dry, wet);
        }
}

template <typename Product>
void ColourEngine::runProduct(ColourEngine& engine, float* left, float* right, std::int32_t frames,
                              const float* p) noexcept
{
    engine.run(*std::get_if<Product>(&engine.product), left, right, frames, p);
}

ColourEngine::SpanRunner ColourEngine::runnerOf(const Products::Variant<ColourStandIn>& product) noexcept
{
    return std::visit([](const auto& running) -> SpanRunner { return &runProduct<std::decay_t<decltype(running)>>; },
                      product);
}

void ColourEngine::prepare(double sampleRate, std::int32_t)
{
    rate = clampedSampleRate(sampleRate, fallbackSampleRate);
    std::visit([this](auto& running) { running.prepare(rate); }, product);
    latency = runningLatency(product);
    prepared = true;
}

void ColourEngine::setImpulseResponse(const float* samples, std::size_t count)
{
    std::visit(
        [&](auto& running) {
        if constexpr (takesImpulseResponse<std::decay_t<decltype(running)>>)
            running.setImpulseResponse(samples, count);
        },
        product);
}

const std::vector<float>& ColourEngine::impulseResponse() const noexcept
{
    static const std::vector<float> none;
    return std::visit(
        [](const auto& running) -> const std::vector<float>& {
            if constexpr (takesImpulseResponse<std::decay_t<decltype(running)>>)
                return running.impulseResponse();
            else
                return none;
        },
        product);
}
} // namespace duzazederu
