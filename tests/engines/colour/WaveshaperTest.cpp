#include "ColourTestSupport.h"

#include "engines/colour/SaturationCurves.h"
#include "engines/common/OversampledWaveshaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace colourtest;
using duzazederu::ArctangentCurve;
using duzazederu::BiasedTanhCurve;
using duzazederu::CascadedTanhCurve;
using duzazederu::DiodeCurve;
using duzazederu::OversampledWaveshaper;
using duzazederu::ScaledTanhCurve;
using duzazederu::ThreeStageCurve;
using duzazederu::TriangleFolderCurve;

enum class Symmetry
{
    odd,         // curve(-u) = -curve(u) exactly
    softerBelow, // curve(u) + curve(-u) > 0: the negative half is the smaller one
    softerAbove, // curve(u) + curve(-u) < 0: the positive half is the smaller one
};

// A curve held by value: called on one sample, or run through an oversampler as its own type, so that the
// oversampler's loops over it take several samples at once as they do in the products.
struct HeldCurve
{
    std::function<float(float)> at;
    std::function<void(OversampledWaveshaper&, std::vector<float>&)> shapeThrough;

    float operator()(float u) const { return at(u); }
};

// Each product's curve at the settings named, with its transfer function in double.
struct CurveCase
{
    std::string name;
    HeldCurve curve;
    std::function<double(double)> transfer;
    Symmetry symmetry;
};

template <typename Curve>
HeldCurve hold(Curve curve)
{
    return { [curve](float u) { return curve(u); },
             [curve](OversampledWaveshaper& shaper, std::vector<float>& stereo) {
        shaper.process(stereo.data(), stereo.size() / 2, curve);
            } };
}

std::vector<CurveCase> productCurves()
{
    std::vector<CurveCase> cases;
    const auto biasedTanh = [](double drive, double bias) {
        const double g = amplitudeOf(drive);
        return [g, bias](double u) { return (std::tanh(g * u + bias) - std::tanh(bias)) / std::sqrt(g); };
    };
    const auto scaledTanh = [](double drive, double inner, double outer) {
        const double g = amplitudeOf(drive);
        return [g, inner, outer](double u) { return std::tanh(g * u * inner) / (outer * std::sqrt(g)); };
    };

    // Sombrik: (tanh(g u + 0.2 bias) - tanh(0.2 bias)) / sqrt(g), drive 6 dB, bias 0 and 1.
    for (const float bias : { 0.0f, 1.0f })
    {
        BiasedTanhCurve c;
        c.set(6.0f, 0.2f * bias);
        cases.push_back({ "Sombrik bias " + std::to_string(bias), hold(c), biasedTanh(6.0, 0.2 * bias),
                          bias == 0.0f ? Symmetry::odd : Symmetry::softerAbove });
    }
    // Ethvane: tanh(g u s) / (s sqrt(g)), drive 3 dB, softness 0.5 and 2.
    for (const float softness : { 0.5f, 2.0f })
    {
        ScaledTanhCurve c;
        c.set(3.0f, softness, softness);
        cases.push_back({ "Ethvane softness " + std::to_string(softness), hold(c), scaledTanh(3.0, softness, softness),
                          Symmetry::odd });
    }
    // Mirkol: tanh(g u (1 + age)) / sqrt(g), drive 4 dB, age 0.3.
    {
        ScaledTanhCurve c;
        c.set(4.0f, 1.3f, 1.0f);
        cases.push_back({ "Mirkol age 0.3", hold(c), scaledTanh(4.0, 1.3, 1.0), Symmetry::odd });
    }
    // Drestan: (tanh(g u + B) - tanh(B)) / sqrt(g) at its default asymmetry 0.12 and at -0.6.
    for (const float bias : { 0.12f, -0.6f })
    {
        BiasedTanhCurve c;
        c.set(6.0f, bias);
        cases.push_back({ "Drestan asymmetry " + std::to_string(bias), hold(c), biasedTanh(6.0, bias),
                          bias > 0.0f ? Symmetry::softerAbove : Symmetry::softerBelow });
    }
    // Quilbar: tanh(g u) / sqrt(g) at 30 dB of drive.
    {
        ScaledTanhCurve c;
        c.set(30.0f, 1.0f, 1.0f);
        cases.push_back({ "Quilbar drive 30", hold(c), scaledTanh(30.0, 1.0, 1.0), Symmetry::odd });
    }
    // Vospra: atan(g u) / sqrt(g), drive 3 dB.
    {
        ArctangentCurve c;
        c.set(3.0f);
        const double g = amplitudeOf(3.0);
        cases.push_back(
            { "Vospra drive 3", hold(c), [g](double u) { return std::atan(g * u) / std::sqrt(g); }, Symmetry::odd });
    }
    // Helmiro: d = g u, (1 - e^-d) / sqrt(g) above 0, -s (1 - e^(d / s)) / sqrt(g) below, s = 0.1 and 1.
    for (const float symmetry : { 0.1f, 1.0f })
    {
        DiodeCurve c;
        c.set(9.0f, symmetry);
        const double g = amplitudeOf(9.0);
        const double s = symmetry;
        cases.push_back({ "Helmiro symmetry " + std::to_string(symmetry), hold(c),
                          [g, s](double u) {
            const double d = g * u;
            return (d >= 0.0 ? 1.0 - std::exp(-d) : -s * (1.0 - std::exp(d / s))) / std::sqrt(g);
                         },
                          symmetry == 1.0f ? Symmetry::odd : Symmetry::softerBelow });
    }
    // Tarvesk: 0.55 (tanh(3 tanh(g u + B)) - tanh(3 tanh(B))), fuzz 12 dB, bias 0 and 0.5.
    for (const float bias : { 0.0f, 0.5f })
    {
        CascadedTanhCurve c;
        c.set(12.0f, bias);
        const double g = amplitudeOf(12.0);
        const double b = bias;
        cases.push_back({ "Tarvesk bias " + std::to_string(bias), hold(c),
                          [g, b](double u) {
            return 0.55 * (std::tanh(3.0 * std::tanh(g * u + b)) - std::tanh(3.0 * std::tanh(b)));
                         },
                          bias == 0.0f ? Symmetry::odd : Symmetry::softerAbove });
    }
    // Torvenn: 0.55 tanh(1.5 (tanh(2 tanh(0.4 g u) + 0.08) - tanh(0.08))) at its default 16 dB of gain and at 42 dB;
    // the offset stage makes the positive half the smaller one.
    for (const float gain : { 16.0f, 42.0f })
    {
        ThreeStageCurve c;
        c.set(gain);
        const double g = amplitudeOf(gain);
        cases.push_back({ "Torvenn gain " + std::to_string(gain), hold(c),
                          [g](double u) {
            return 0.55 * std::tanh(1.5 * (std::tanh(2.0 * std::tanh(0.4 * g * u) + 0.08) - std::tanh(0.08)));
                         },
                          Symmetry::softerAbove });
    }
    // Ulbrana: c = fold (u + offset), times symmetry below 0, folded by (2 / pi) asin(sin(pi c / 2)); fold 3.
    for (const float symmetry : { 1.0f, 0.2f })
    {
        TriangleFolderCurve c;
        c.set(3.0f, symmetry, 0.0f);
        const double s = symmetry;
        cases.push_back({ "Ulbrana symmetry " + std::to_string(symmetry), hold(c),
                          [s](double u) {
            const double folded = 3.0 * u;
            return 2.0 / pi * std::asin(std::sin(pi / 2.0 * (folded < 0.0 ? folded * s : folded)));
                         },
                          symmetry == 1.0f ? Symmetry::odd : Symmetry::softerBelow });
    }
    return cases;
}

TEST(WaveshaperCurves, EachProductsCurveMapsInputLevelsToItsTransferFunction)
{
    const float levels[] = { 0.0f, 0.001f, 0.01f, 0.1f, 0.2f, 0.35f, 0.5f, 0.7f, 1.0f, 2.0f, 4.0f };
    for (const CurveCase& c : productCurves())
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.curve(0.0f), 0.0f) << "every curve passes through the origin";
        for (const float level : levels)
            for (const float u : { level, -level })
            {
                const double expected = c.transfer(u);
                EXPECT_NEAR(c.curve(u), expected, 1.0e-6 * std::fabs(expected) + 2.0e-7) << "input " << u;
            }
    }
}

TEST(WaveshaperCurves, SymmetricCurvesAreOddAndAsymmetricOnesLeanTheWayTheirSettingSays)
{
    for (const CurveCase& c : productCurves())
    {
        SCOPED_TRACE(c.name);
        for (const float u : { 0.05f, 0.2f, 0.3f })
        {
            const float sum = c.curve(u) + c.curve(-u);
            switch (c.symmetry)
            {
                case Symmetry::odd: EXPECT_EQ(sum, 0.0f) << "input " << u; break;
                case Symmetry::softerBelow: EXPECT_GT(sum, 0.0f) << "input " << u; break;
                case Symmetry::softerAbove: EXPECT_LT(sum, 0.0f) << "input " << u; break;
            }
        }
    }
}

TEST(WaveshaperCurves, TheDiodeClipsItsNegativeHalfAtSymmetryTimesThePositiveLimit)
{
    DiodeCurve c;
    c.set(9.0f, 0.1f);
    const double rootGain = std::sqrt(amplitudeOf(9.0));
    EXPECT_NEAR(c(100.0f), 1.0 / rootGain, 1.0e-6);
    EXPECT_NEAR(c(-100.0f), -0.1 / rootGain, 1.0e-6);
}

TEST(WaveshaperCurves, TheFolderStaysWithinOneAndFoldsBackAboveOneOverFold)
{
    for (const float fold : { 1.0f, 2.0f, 5.5f, 12.0f })
    {
        TriangleFolderCurve c;
        c.set(fold, 1.0f, 0.0f);
        for (float u = -30.0f; u < 30.0f; u += 0.001f)
            ASSERT_LE(std::fabs(c(u)), 1.0f) << "fold " << fold << ", input " << u;
        const float top = 1.0f / fold;
        EXPECT_NEAR(c(top), 1.0f, 1.0e-6f) << "fold " << fold;
        EXPECT_LT(c(top * 1.25f), c(top)) << "fold " << fold;
        EXPECT_NEAR(c(top * 1.25f), 0.75f, 1.0e-5f) << "fold " << fold;
    }
}

// The curve loops built for AVX2, where the processor has it, give the same floats as the baseline build.
TEST(OversampledWaveshaper, BothBuildsShapeEveryCurveToTheSameFloats)
{
    const Stereo input = noise(3000, 2.0f, 21);
    std::vector<float> stereo(2 * input.left.size());
    for (std::size_t n = 0; n < input.left.size(); ++n)
    {
        // From silence up to twice full scale, so every curve's every case is met.
        const float ramp = static_cast<float>(n) / static_cast<float>(input.left.size());
        stereo[2 * n] = ramp * input.left[n];
        stereo[2 * n + 1] = ramp * input.right[n];
    }
    for (const CurveCase& c : productCurves())
    {
        SCOPED_TRACE(c.name);
        OversampledWaveshaper chosen;
        OversampledWaveshaper baseline;
        baseline.useBaselineBuild();
        std::vector<float> fromChosen = stereo;
        std::vector<float> fromBaseline = stereo;
        c.curve.shapeThrough(chosen, fromChosen);
        c.curve.shapeThrough(baseline, fromBaseline);
        EXPECT_EQ(fromChosen, fromBaseline);
    }
}

// Every product's curve driven by the tone, through the oversampler and, for reference, sampled at four times
// the rate and decimated ideally: the aliases lie at least 65 dB below the tone, or, where the curve's own
// harmonics above twice the oversampled Nyquist frequency fold back more than that (which no four-times system
// can prevent), within 1 dB of the ideal figure.
TEST(OversampledWaveshaper, AliasesAsLittleAsIdealFourTimesOversampling)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const std::size_t settle = 64;
        const std::size_t frames = settle + periodFrames(rate);
        const double amplitude = amplitudeOf(-6.0);
        for (const CurveCase& curve : productCurves())
        {
            SCOPED_TRACE(curve.name + " at " + std::to_string(rate));
            OversampledWaveshaper shaper;
            std::vector<float> stereo(2 * frames);
            for (std::size_t n = 0; n < frames; ++n)
                stereo[2 * n] = stereo[2 * n + 1] =
                    static_cast<float>(amplitude * std::sin(2.0 * pi * aliasTone * n / rate));
            shaper.process(stereo.data(), frames, curve.curve);
            std::vector<float> oversampled(frames);
            for (std::size_t n = 0; n < frames; ++n)
                oversampled[n] = stereo[2 * n];
            std::vector<float> ideal(4 * periodFrames(rate));
            for (std::size_t n = 0; n < ideal.size(); ++n)
                ideal[n] =
                    curve.curve(static_cast<float>(amplitude * std::sin(2.0 * pi * aliasTone * n / (4.0 * rate))));
            const double measured = aliasShare(oversampled, settle, rate, 1);
            const double reference = aliasShare(ideal, 0, rate, 4);
            RecordProperty(curve.name + " at " + std::to_string(static_cast<int>(rate)),
                           std::to_string(measured) + " dB, ideal " + std::to_string(reference) + " dB");
            EXPECT_LT(measured, std::max(reference + 1.0, -65.0)) << reference << " dB ideal";
        }
    }
}
} // namespace
