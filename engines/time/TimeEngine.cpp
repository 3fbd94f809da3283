#include "TimeEngine.h"

#include "engines/common/InputGuard.h"
#include "engines/common/ProductLatency.h"
#include "engines/common/ProductTail.h"
#include "engines/common/SampleRate.h"

#include <array>
#include <type_traits>
#include <utility>

namespace duzazederu
{
namespace
{
// A non-finite rate runs at 48 kHz; any other is kept within 8 to 384 kHz.
constexpr double fallbackSampleRate = 48000.0;

// out = dry + (wet - dry) * mix, per side.
inline void blend(float& left, float& right, StereoPair dry, StereoPair wet, float mix) noexcept
{
    left = dry.left + (wet.left - dry.left) * mix;
    right = dry.right + (wet.right - dry.right) * mix;
}

template <typename Product, typename = void>
constexpr bool startsSpans = false;
template <typename Product>
constexpr bool startsSpans<Product, std::void_t<decltype(std::declval<Product&>().startSpan(0))>> = true;

template <typename Product>
void runSpan(Product& product, float* left, float* right, std::int32_t frames, const float* p) noexcept
{
    const float mix = p[Product::mix];
    // A product that works out its modulation for several frames at once learns how many frames share p.
    if constexpr (startsSpans<Product>)
        product.startSpan(frames);
    for (std::int32_t i = 0; i < frames; ++i)
    {
        StereoPair dry { guardInput(left[i]), guardInput(right[i]) };
        // A product that delays its wet pair takes dry by reference and replaces it with its aligned copy.
        const StereoPair wet = product.process(p, dry);
        blend(left[i], right[i], dry, wet, mix);
    }
}

// The stand-in's wet pair is its dry pair: both the guarded input, late by the stand-in's latency.
void runSpan(TimeStandIn& standIn, float* left, float* right, std::int32_t frames, const float* p) noexcept
{
    const float mix = p[standIn.mixSlot()];
    for (std::int32_t i = 0; i < frames; ++i)
    {
        const StereoPair late = standIn.process({ guardInput(left[i]), guardInput(right[i]) });
        blend(left[i], right[i], late, late, mix);
    }
}
} // namespace

TimeEngine::TimeEngine(std::int32_t catalogId)
    : parameters(buildTimeDescriptor(catalogId)),
      ofThisFamily(familyOf(catalogId) == Family::time)
{
    TimeProducts::emplace(running, catalogId);
    spanRunner = runnerOf(running);
}

TimeEngine::TimeEngine(std::int32_t catalogId, StandInOnly)
    : parameters(buildTimeDescriptor(catalogId)),
      ofThisFamily(familyOf(catalogId) == Family::time)
{
    TimeProducts::emplaceStandIn(running, catalogId);
    spanRunner = runnerOf(running);
}

template <typename Product>
void TimeEngine::runProduct(TimeEngine& engine, float* left, float* right, std::int32_t frames,
                            const float* values) noexcept
{
    const float* p = engine.parameters.take(values);
    runSpan(*std::get_if<Product>(&engine.running), left, right, frames, p);
}

TimeEngine::SpanRunner TimeEngine::runnerOf(const TimeProducts::Variant<TimeStandIn>& product) noexcept
{
    return std::visit([](const auto& chosen) -> SpanRunner { return &runProduct<std::decay_t<decltype(chosen)>>; },
                      product);
}

void TimeEngine::prepare(double sampleRate, std::int32_t)
{
    rate = clampedSampleRate(sampleRate, fallbackSampleRate);
    std::visit([this](auto& product) { product.prepare(rate); }, running);
    latency = runningLatency(running);
    prepared = true;
}

double TimeEngine::tailSeconds(const float* values) const noexcept
{
    std::array<float, maxParameters> p {};
    parameters.peek(values, p.data());
    return std::visit(
        [&p](const auto& product) {
        using Product = std::decay_t<decltype(product)>;
        // The stand-in passes its input through.
        if constexpr (std::is_same_v<Product, TimeStandIn>)
            return 0.0;
        else
            return productTail<Product>(p.data());
        },
        running);
}
} // namespace duzazederu
