// What a host does with the latency a product reports: it shifts the product's output back by that many
// samples. So every product's dry path must come out exactly that late, processed (mix 0) or bypassed;
// otherwise its output lands early or late against the other tracks.
#include "ProcessorFixture.h"

#include "catalog/Catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace halvo::testing
{
namespace
{
// The frame where an impulse at frame 0 comes out, or -1 when no frame holds it intact. The impulse stays
// below every product's ceiling.
int arrivalOfAnImpulse(Processor& processor, int frames)
{
    constexpr float height = 0.25f;
    juce::AudioBuffer<float> buffer(2, frames);
    buffer.clear();
    buffer.setSample(0, 0, height);
    buffer.setSample(1, 0, height);
    process(processor, buffer);
    for (int i = 0; i < frames; ++i)
        if (buffer.getSample(0, i) != 0.0f || buffer.getSample(1, i) != 0.0f)
            return buffer.getSample(0, i) == height && buffer.getSample(1, i) == height ? i : -1;
    return -1;
}

TEST(LatencyAlignment, EveryProductReportsItsRowsLatencyAtEveryRate)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    for (const auto& product : duzazederu::catalog::products)
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
        {
            const auto processor = makeProcessor(product.id);
            processor->prepareToPlay(rate, 512);
            EXPECT_EQ(processor->getLatencySamples(), duzazederu::latencySamples(product.traits.latency, rate))
                << product.name << " at " << rate;
        }
}

TEST(LatencyAlignment, TheDryPathOfEveryDelayingProductArrivesAtItsLatency)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    for (const auto& product : duzazederu::catalog::products)
    {
        if (product.traits.latency.kind == duzazederu::LatencyRule::Kind::none)
            continue;
        SCOPED_TRACE(product.name);
        for (const bool bypassed : { false, true })
        {
            const auto processor = makeProcessor(product.id);
            setRaw(*processor, "mix", 0.0f);
            setRaw(*processor, "bypass", bypassed ? 1.0f : 0.0f);
            processor->prepareToPlay(testRate, 4096);
            const int latency = processor->getLatencySamples();
            ASSERT_GT(latency, 0);
            EXPECT_EQ(arrivalOfAnImpulse(*processor, latency + 200), latency) << (bypassed ? "bypassed" : "at mix 0");
        }
    }
}
} // namespace
} // namespace halvo::testing
