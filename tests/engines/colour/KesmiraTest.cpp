#include "CabinetReference.h"
#include "ColourTestSupport.h"

#include "engines/colour/ResponseConvolution.h"
#include "engines/common/FusedMultiplyAdd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using namespace colourtest;
using cabinettest::referenceCabinet;
using cabinettest::relativeError;

constexpr std::int32_t kesmira = 53;

// The cuts as wide as they go and no room: what is left of the chain are its two gentle one-poles.
Values openCabinet()
{
    return Values(kesmira).set("lowcut", 20.0f).set("highcut", 18000.0f).set("room", 0.0f);
}

// Uniform noise in [-1, 1] as a response.
std::vector<float> randomResponse(std::size_t length, unsigned seed)
{
    return noise(length, 1.0f, seed).left;
}

Stereo impulse(std::size_t frames)
{
    Stereo s = silence(frames);
    s.left[0] = 1.0f;
    s.right[0] = 1.0f;
    return s;
}

// The largest step from one sample to the next over [first, end).
float largestStep(const std::vector<float>& signal, std::size_t first, std::size_t end)
{
    float largest = 0.0f;
    for (std::size_t n = first + 1; n < end; ++n)
        largest = std::max(largest, std::fabs(signal[n] - signal[n - 1]));
    return largest;
}

TEST(KesmiraResponse, TheProceduralCabinetIsMadeOnceAtTheFirstPrepare)
{
    ColourEngine engine(kesmira);
    engine.prepare(48000.0, 512);
    const std::vector<float> h = engine.impulseResponse();
    ASSERT_EQ(h.size(), 256u);
    EXPECT_EQ(h[0], 0.0f) << "both sines start at 0";
    double magnitudes = 0.0;
    for (const float sample : h)
        magnitudes += std::fabs(sample);
    EXPECT_NEAR(magnitudes, 1.0 / 0.45, 1.0e-5);

    // Its peak lies on the 2.4 kHz resonance: the response's spectrum at 2.4 kHz stands well above 10 kHz.
    std::vector<float> padded(h);
    padded.resize(4096, 0.0f);
    const std::vector<double> power = powerSpectrum(padded, 0, 4096);
    const auto bin = [](double hz) { return static_cast<std::size_t>(hz * 4096.0 / 48000.0 + 0.5); };
    EXPECT_GT(decibels(power[bin(2400.0)] / power[bin(10000.0)]), 20.0);

    engine.prepare(96000.0, 512);
    EXPECT_EQ(engine.impulseResponse(), h) << "a later prepare keeps the response it has";

    ColourEngine loaded(kesmira);
    const float one = 0.5f;
    loaded.setImpulseResponse(&one, 1);
    loaded.prepare(48000.0, 512);
    EXPECT_EQ(loaded.impulseResponse(), std::vector<float>({ 0.5f })) << "a loaded response needs no procedural one";
}

TEST(KesmiraResponse, AnEmptyResponsePassesTheInputThroughTheTwoGentleFilters)
{
    ColourEngine engine(kesmira);
    engine.prepare(48000.0, 512);
    engine.setImpulseResponse(nullptr, 0);
    const Stereo input = noise(8000, 0.8f);
    const Stereo out = render(engine, input, openCabinet().data());
    EXPECT_LT(relativeError(out.left, referenceCabinet(input.left, { 1.0f }, 20.0, 18000.0, 48000.0)), 1.0e-6);
    EXPECT_LT(relativeError(out.right, referenceCabinet(input.right, { 1.0f }, 20.0, 18000.0, 48000.0)), 1.0e-6);

    const Stereo tone = render(engine, sine(48000, 1000.0, 0.5), openCabinet().data());
    EXPECT_NEAR(sineAmplitude(tone.left, 1000.0, 24000, 24000), 0.5, 0.5 * 0.01);
}

TEST(KesmiraResponse, ALongResponseKeepsItsFirst2048Samples)
{
    const std::vector<float> h = randomResponse(5000, 3);
    const Stereo input = noise(8000, 0.5f);
    ColourEngine whole(kesmira);
    whole.prepare(48000.0, 512);
    whole.setImpulseResponse(h.data(), h.size());
    ColourEngine head(kesmira);
    head.prepare(48000.0, 512);
    head.setImpulseResponse(h.data(), 2048);
    const Stereo a = render(whole, input, openCabinet().data());
    const Stereo b = render(head, input, openCabinet().data());
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

TEST(KesmiraResponse, TheConvolutionIsTheDirectSum)
{
    for (const double sampleRate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE(testing::Message() << sampleRate << " Hz");
        const std::vector<float> h = randomResponse(2048, 5);
        const Stereo input = noise(7000, 1.0f, 17);
        ColourEngine engine(kesmira);
        engine.prepare(sampleRate, 512);
        engine.setImpulseResponse(h.data(), h.size());
        const Stereo out = render(engine, input, openCabinet().data());
        EXPECT_LT(relativeError(out.left, referenceCabinet(input.left, h, 20.0, 18000.0, sampleRate)), 1.0e-5);
        EXPECT_LT(relativeError(out.right, referenceCabinet(input.right, h, 20.0, 18000.0, sampleRate)), 1.0e-5);
    }
}

// Both builds of the dot product give the sum of the products to a float's rounding.
TEST(KesmiraResponse, BothBuildsOfTheDotProductAgreeWithTheSum)
{
    using duzazederu::ResponseConvolution;
    const std::vector<float> taps = randomResponse(2048, 7);
    const std::vector<float> left = randomResponse(2048, 8);
    const std::vector<float> right = randomResponse(2048, 9);
    double expectedLeft = 0.0;
    double expectedRight = 0.0;
    double scale = 0.0;
    for (std::size_t i = 0; i < taps.size(); ++i)
    {
        expectedLeft += static_cast<double>(taps[i]) * left[i];
        expectedRight += static_cast<double>(taps[i]) * right[i];
        scale += std::fabs(static_cast<double>(taps[i]) * left[i]);
    }
    std::vector<ResponseConvolution::DotProduct> builds { ResponseConvolution::dotProductBaseline };
    if (duzazederu::fastmath::processorHasFusedMultiplyAdd())
        builds.push_back(ResponseConvolution::dotProductFused);
    for (const auto build : builds)
    {
        const duzazederu::StereoPair sum = build(taps.data(), left.data(), right.data(), taps.size());
        EXPECT_NEAR(sum.left, expectedLeft, 1.0e-6 * scale);
        EXPECT_NEAR(sum.right, expectedRight, 1.0e-6 * scale);
    }
}

// Frames summed four together give each frame the float the one-frame sum gives, in every build this
// processor runs.
TEST(KesmiraResponse, FourFramesTogetherSumAsOneAtATime)
{
    using duzazederu::ResponseConvolution;
    const std::size_t length = 2080;
    const std::vector<float> taps = randomResponse(4 * length, 10);
    const std::vector<float> left = randomResponse(length, 11);
    const std::vector<float> right = randomResponse(length, 12);
    std::vector<ResponseConvolution::FourDotProducts> builds { ResponseConvolution::fourDotProductsOneByOne };
    if (ResponseConvolution::processorRunsWideBuild())
        builds.push_back(ResponseConvolution::fourDotProductsWide);
    const ResponseConvolution::DotProduct one = duzazederu::fastmath::processorHasFusedMultiplyAdd()
                                                    ? ResponseConvolution::dotProductFused
                                                    : ResponseConvolution::dotProductBaseline;
    for (const auto build : builds)
    {
        duzazederu::StereoPair sums[4];
        build(taps.data(), left.data(), right.data(), length, sums);
        for (std::size_t d = 0; d < 4; ++d)
        {
            const duzazederu::StereoPair expected = one(taps.data() + d * length, left.data(), right.data(), length);
            EXPECT_EQ(sums[d].left, expected.left) << "frame " << d;
            EXPECT_EQ(sums[d].right, expected.right) << "frame " << d;
        }
    }
}

// However the host splits the audio into blocks, and across a change of response, the output is the same.
TEST(KesmiraResponse, TheOutputDoesNotDependOnTheBlockSizes)
{
    const std::vector<float> first = randomResponse(2048, 13);
    const std::vector<float> second = randomResponse(1500, 14);
    const Stereo input = noise(12000, 1.0f, 15);
    const std::size_t change = 6001;
    const auto renderInBlocks = [&](std::vector<std::size_t> sizes) {
        ColourEngine engine(kesmira);
        engine.prepare(48000.0, 512);
        engine.setImpulseResponse(first.data(), first.size());
        Stereo out = input;
        std::size_t at = 0;
        for (std::size_t b = 0; at < out.left.size(); ++b)
        {
            if (at == change)
                engine.setImpulseResponse(second.data(), second.size());
            const std::size_t size = std::min(
                { sizes[b % sizes.size()], out.left.size() - at, at < change ? change - at : out.left.size() });
            engine.processBlock(out.left.data() + at, out.right.data() + at, static_cast<std::int32_t>(size),
                                openCabinet().data());
            at += size;
        }
        return out;
    };
    const Stereo whole = renderInBlocks({ 512 });
    for (const auto& sizes : std::vector<std::vector<std::size_t>> { { 1 }, { 3, 7, 2 }, { 5, 64, 130 } })
    {
        SCOPED_TRACE(testing::Message() << "blocks from " << sizes.size() << " sizes, the first " << sizes[0]);
        const Stereo split = renderInBlocks(sizes);
        EXPECT_EQ(split.left, whole.left);
        EXPECT_EQ(split.right, whole.right);
    }
}

TEST(KesmiraRoom, AnImpulseComesBackAt23And47MillisecondsLeftAnd31And47Right)
{
    const Stereo input = impulse(4000);
    const Stereo dryRoom = renderProduct(kesmira, input, Values(kesmira).set("room", 0.0f));
    const Stereo fullRoom = renderProduct(kesmira, input, Values(kesmira).set("room", 1.0f));
    struct Channel
    {
        const std::vector<float>& z;
        const std::vector<float>& out;
        std::size_t first;
    };
    // At 48 kHz: 23 ms = 1104 frames, 31 ms = 1488, 47 ms = 2256.
    for (const Channel& c :
         { Channel { dryRoom.left, fullRoom.left, 1104 }, Channel { dryRoom.right, fullRoom.right, 1488 } })
    {
        SCOPED_TRACE(testing::Message() << "first reflection at " << c.first);
        for (std::size_t n = 0; n < c.z.size(); ++n)
        {
            const double first = n >= c.first ? 0.4 * c.z[n - c.first] : 0.0;
            const double second = n >= 2256 ? 0.2 * c.z[n - 2256] : 0.0;
            ASSERT_NEAR(c.out[n], c.z[n] + first + second, 1.0e-6) << "frame " << n;
        }
        EXPECT_GT(peak(c.z, 0), 0.1f) << "the filtered impulse is there to be reflected";
    }
}

// A new response over running audio fades in over 20 ms against the same input history: no step larger than
// the signal's own, and afterwards the output is that of the new response as if it had always been there.
TEST(KesmiraResponse, AChangeOfResponseFadesWithoutAClick)
{
    const Stereo input = sine(48000, 110.0, 0.5);
    const std::vector<float> procedural = [] {
        ColourEngine e(kesmira);
        e.prepare(48000.0, 512);
        return e.impulseResponse();
    }();
    // A response of another level and shape: a decaying, delayed and inverted copy of the procedural one.
    std::vector<float> other(1200, 0.0f);
    for (std::size_t i = 0; i < procedural.size(); ++i)
        other[i + 900] = -3.0f * procedural[i];

    ColourEngine changed(kesmira);
    changed.prepare(48000.0, 512);
    const std::size_t change = 12000;
    Stereo before = input;
    before.left.resize(change);
    before.right.resize(change);
    Stereo after = input;
    after.left.erase(after.left.begin(), after.left.begin() + change);
    after.right.erase(after.right.begin(), after.right.begin() + change);
    const Values values = Values(kesmira).set("room", 0.0f);
    std::vector<float> out = render(changed, before, values.data()).left;
    changed.setImpulseResponse(other.data(), other.size());
    const std::vector<float> rest = render(changed, after, values.data()).left;
    out.insert(out.end(), rest.begin(), rest.end());

    ColourEngine alwaysOther(kesmira);
    alwaysOther.prepare(48000.0, 512);
    alwaysOther.setImpulseResponse(other.data(), other.size());
    const std::vector<float> reference = render(alwaysOther, input, values.data()).left;
    const std::vector<float> original = renderProduct(kesmira, input, values).left;

    const float ownStep = std::max(largestStep(original, 6000, change), largestStep(reference, 6000, change));
    // The fade's own slope adds at most the difference of the two outputs over its 960 frames.
    EXPECT_LE(largestStep(out, change - 100, change + 2000), ownStep * 1.01f);
    for (std::size_t n = change + 2 * 4800; n < out.size(); ++n)
        ASSERT_NEAR(out[n], reference[n], 1.0e-5) << "frame " << n;
}
} // namespace
