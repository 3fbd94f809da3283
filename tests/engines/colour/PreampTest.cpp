#include "ColourTestSupport.h"

#include "engines/colour/SaturationCurves.h"
#include "engines/colour/WaveshapingStage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace colourtest;
using duzazederu::StereoPair;

constexpr double rate = 48000.0;

// The preamplifier's chain without its tone stack: the product's curve on x itself, its filter after the curve,
// the DC blockers, and the engine's output stage at unity gain and full mix, d + (y - d) with d the aligned dry x.
template <typename Curve>
Stereo renderWithoutToneStack(const Stereo& input, const Curve& curve,
                              const std::function<StereoPair(StereoPair)>& afterCurve)
{
    duzazederu::WaveshapingStage shaping;
    shaping.prepare(rate);
    Stereo out = silence(input.left.size());
    shaping.run(input.left.data(), input.right.data(), static_cast<std::int32_t>(input.left.size()),
                duzazederu::unchanged, curve, afterCurve, [&](std::int32_t i, StereoPair dry, StereoPair y) {
                    const auto n = static_cast<std::size_t>(i);
                    out.left[n] = dry.left + (y.left - dry.left);
                    out.right[n] = dry.right + (y.right - dry.right);
                });
    return out;
}

// With every band at 0 dB the three bands add back up to the input exactly: the curve sees x itself, and the
// output matches the chain without a tone stack bit for bit, at a drive that bends the curve hard.
TEST(ColourPreamp, FlatToneGainsFeedTheCurveExactlyTheInput)
{
    const Stereo input = noise(6000, 0.9f, 23);

    duzazederu::ThreeStageCurve threeStage;
    threeStage.set(30.0f);
    duzazederu::colourprimitives::StereoOnePole presence;
    const float presenceCoefficient = static_cast<float>(cornerCoefficient(0.4 * 5000.0 + 4500.0, rate));
    const Stereo torvenn = renderProduct(
        52, input,
        Values(52).set("gain", 30.0f).set("bass", 0.0f).set("mid", 0.0f).set("treble", 0.0f).set("presence", 0.4f));
    const Stereo torvennWithout = renderWithoutToneStack(
        input, threeStage, [&](StereoPair y) { return presence.process(y, presenceCoefficient); });
    EXPECT_EQ(torvenn.left, torvennWithout.left);
    EXPECT_EQ(torvenn.right, torvennWithout.right);

    duzazederu::ScaledTanhCurve tanhCurve;
    tanhCurve.set(24.0f, 1.0f, 1.0f);
    const Stereo pimvaro =
        renderProduct(54, input, Values(54).set("drive", 24.0f).set("low", 0.0f).set("mid", 0.0f).set("high", 0.0f));
    const Stereo pimvaroWithout = renderWithoutToneStack(input, tanhCurve, [](StereoPair y) { return y; });
    EXPECT_EQ(pimvaro.left, pimvaroWithout.left);
    EXPECT_EQ(pimvaro.right, pimvaroWithout.right);
}

} // namespace
