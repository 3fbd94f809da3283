// Every product at a level where its curve is a straight line: the gain from input to output must be the
// curve's slope at zero times the responses of the waveshaper's oversampler, the product's filters and the
// DC blocker. This checks the drive compensation, each filter's corner and each emphasis in one place.
#include "ColourTestSupport.h"

#include "tests/engines/common/OversamplerResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace colourtest;
using oversamplertest::oversamplerResponse;

constexpr double rate = 48000.0;

double sech2(double x)
{
    const double c = std::cosh(x);
    return 1.0 / (c * c);
}

std::complex<double> lowPass(double cornerHz, double omega)
{
    return onePoleResponse(cornerCoefficient(cornerHz, rate), omega);
}

struct Case
{
    std::string name;
    std::int32_t id;
    Values values;
    double frequency;
    double amplitude;
    // Expected response at w = 2 pi f / sr, before the oversampler and the DC blocker.
    std::function<std::complex<double>(double omega)> response;
    bool shaped; // through the oversampled waveshaper and the DC blocker
};

std::vector<Case> cases()
{
    const double small = 1.0e-4;
    std::vector<Case> all;
    // Sombrik: slope sqrt(g), then l + (10^(tone / 20) - 1)(y - l) with l at 250 speed + 7000 Hz.
    for (const float speed : { 7.5f, 30.0f })
        all.push_back({ "Sombrik speed " + std::to_string(speed), 21,
                        Values(21).set("wow", 0.0f).set("speed", speed).set("tone", -6.0f), 9000.0, small,
                        [speed](double w) {
            const auto l = lowPass(250.0 * speed + 7000.0, w);
            return std::sqrt(amplitudeOf(6.0)) * (l + (amplitudeOf(-6.0) - 1.0) * (1.0 - l));
                       },
                        true });
    // Ethvane: slope sqrt(g) whatever the softness; head bump below 90 Hz, high trim above 6.5 kHz.
    for (const double frequency : { 40.0, 12000.0 })
        all.push_back({ "Ethvane at " + std::to_string(frequency), 22,
                        Values(22).set("drive", 12.0f).set("bump", 8.0f).set("air", -9.0f).set("softness", 2.0f),
                        frequency, small,
                        [](double w) {
            return std::sqrt(amplitudeOf(12.0))
                   * (1.0 + (amplitudeOf(8.0) - 1.0) * lowPass(90.0, w)
                      + (amplitudeOf(-9.0) - 1.0) * (1.0 - lowPass(6500.0, w)));
                       },
                        true });
    // Mirkol: slope sqrt(g) (1 + age), band limit at (1 - 0.4 age) bandwidth.
    all.push_back(
        { "Mirkol", 23, Values(23).set("flutter", 0.0f).set("noise", 0.0f).set("age", 0.5f).set("bandwidth", 6000.0f),
          5000.0, small, [](double w) { return std::sqrt(amplitudeOf(4.0)) * 1.5 * lowPass(4800.0, w); }, true });
    // Drestan with drive, asymmetry and tone at 0: unity gain apart from the oversampler and the DC blocker.
    all.push_back({ "Drestan neutral", 24, Values(24).set("drive", 0.0f).set("bias", 0.0f).set("tone", 0.0f), 1000.0,
                    small, [](double) { return std::complex<double>(1.0); }, true });
    // Drestan: slope sqrt(g) sech^2(B); the tilt y + 0.75 tone (y - t) with t at 3 kHz.
    for (const float asymmetry : { 0.0f, 0.3f })
        all.push_back({ "Drestan asymmetry " + std::to_string(asymmetry), 24,
                        Values(24).set("drive", 12.0f).set("bias", asymmetry).set("tone", 1.0f), 10000.0, small,
                        [asymmetry](double w) {
            return std::sqrt(amplitudeOf(12.0)) * sech2(asymmetry) * (1.0 + 0.75 * (1.0 - lowPass(3000.0, w)));
                       },
                        true });
    // Quilbar: low emphasis 1 + (g_low - 1) l180 before the curve, damping one-pole after it.
    for (const double frequency : { 60.0, 6000.0 })
        all.push_back({ "Quilbar at " + std::to_string(frequency), 25,
                        Values(25).set("drive", 6.0f).set("low", 12.0f).set("damp", 2000.0f), frequency, small,
                        [](double w) {
            return std::sqrt(amplitudeOf(6.0)) * (1.0 + (amplitudeOf(12.0) - 1.0) * lowPass(180.0, w))
                   * lowPass(2000.0, w);
                       },
                        true });
    // Vospra: input gain, pre-emphasis 1 + (g_tone - 1)(1 - l1500), then the arctangent's slope sqrt(g).
    for (const double frequency : { 200.0, 10000.0 })
        all.push_back({ "Vospra at " + std::to_string(frequency), 26,
                        Values(26).set("input", 6.0f).set("tone", 6.0f).set("drive", 12.0f), frequency, small,
                        [](double w) {
            return amplitudeOf(6.0) * (1.0 + (amplitudeOf(6.0) - 1.0) * (1.0 - lowPass(1500.0, w)))
                   * std::sqrt(amplitudeOf(12.0));
                       },
                        true });
    // Helmiro: the diode's slope sqrt(g) on both halves, tone one-pole.
    all.push_back({ "Helmiro", 27, Values(27).set("drive", 9.0f).set("tone", 3000.0f), 5000.0, small,
                    [](double w) { return std::sqrt(amplitudeOf(9.0)) * lowPass(3000.0, w); }, true });
    // Tarvesk: slope 0.55 * 3 sech^2(3 tanh B) * g sech^2(B), tone one-pole.
    for (const float bias : { 0.0f, 0.25f })
        all.push_back({ "Tarvesk bias " + std::to_string(bias), 28,
                        Values(28).set("fuzz", 12.0f).set("bias", bias).set("tone", 4000.0f), 3000.0, small / 4.0,
                        [bias](double w) {
            return 1.65 * sech2(3.0 * std::tanh(bias)) * amplitudeOf(12.0) * sech2(bias) * lowPass(4000.0, w);
                       },
                        true });
    // Ulbrana: slope "fold" inside the first fold, whatever the offset; no filter.
    for (const float offset : { 0.0f, 0.25f })
        all.push_back({ "Ulbrana offset " + std::to_string(offset), 29,
                        Values(29).set("fold", 3.0f).set("offset", offset), 7000.0, small,
                        [](double) { return std::complex<double>(3.0); }, true });
    // Torvenn: the tone stack B l180 + C (m2200 - l180) + D (1 - m2200) before the three-stage curve, whose slope
    // is 0.66 sech^2(0.08) g, then the presence one-pole at 5000 presence + 4500 Hz.
    const auto toneStack = [](double lowCorner, double b, double c, double d, double w) {
        const auto l = lowPass(lowCorner, w);
        const auto m = lowPass(2200.0, w);
        return amplitudeOf(b) * l + amplitudeOf(c) * (m - l) + amplitudeOf(d) * (1.0 - m);
    };
    for (const double frequency : { 60.0, 1000.0, 8000.0 })
        all.push_back({ "Torvenn at " + std::to_string(frequency), 52,
                        Values(52).set("gain", 6.0f).set("bass", 12.0f).set("mid", -6.0f).set("treble", 6.0f),
                        frequency, small / 4.0,
                        [toneStack](double w) {
            return 0.66 * sech2(0.08) * amplitudeOf(6.0) * toneStack(180.0, 12.0, -6.0, 6.0, w)
                   * lowPass(0.3 * 5000.0 + 4500.0, w);
                       },
                        true });
    for (const float presence : { 0.0f, 1.0f })
        all.push_back({ "Torvenn presence " + std::to_string(presence), 52,
                        Values(52).set("gain", 0.0f).set("presence", presence), 8000.0, small,
                        [presence](double w) { return 0.66 * sech2(0.08) * lowPass(5000.0 * presence + 4500.0, w); },
                        true });
    // Pimvaro: the tone stack split at 120 Hz, then tanh's slope sqrt(g); no filter after the curve.
    for (const double frequency : { 50.0, 700.0, 9000.0 })
        all.push_back(
            { "Pimvaro at " + std::to_string(frequency), 54,
              Values(54).set("drive", 9.0f).set("low", 9.0f).set("mid", -9.0f).set("high", 12.0f), frequency,
              small / 4.0,
              [toneStack](double w) { return std::sqrt(amplitudeOf(9.0)) * toneStack(120.0, 9.0, -9.0, 12.0, w); },
              true });
    // Ilvarno, far below its threshold: the make-up 3 front dB times 1 + (g_weight - 1) l_body + (g_clarity - 1)
    // (1 - l3500); no curve.
    for (const double frequency : { 80.0, 1000.0, 9000.0 })
        all.push_back({ "Ilvarno at " + std::to_string(frequency), 49,
                        Values(49).set("front", 0.5f).set("weight", 9.0f).set("clarity", 12.0f).set("body", 250.0f),
                        frequency, small,
                        [](double w) {
            return amplitudeOf(1.5)
                   * (1.0 + (amplitudeOf(9.0) - 1.0) * lowPass(250.0, w)
                      + (amplitudeOf(12.0) - 1.0) * (1.0 - lowPass(3500.0, w)));
                       },
                        false });
    // Zorvida at the full rate and 16 bits: the smoothing one-pole alone.
    all.push_back({ "Zorvida", 30,
                    Values(30).set("bits", 16.0f).set("rate", 48000.0f).set("jitter", 0.0f).set("filter", 5000.0f),
                    6000.0, 0.5, [](double w) { return lowPass(5000.0, w); }, false });
    return all;
}

TEST(ColourSmallSignal, GainIsTheCurvesSlopeThroughTheProductsFilters)
{
    for (const Case& c : cases())
    {
        SCOPED_TRACE(c.name);
        // A second to settle: the DC blocker's 5 Hz pole rings for a while after the sine starts.
        const std::size_t settle = 48000;
        const std::size_t window = 48000;
        const Stereo out = renderProduct(c.id, sine(settle + window, c.frequency, c.amplitude), c.values);
        const double omega = 2.0 * pi * c.frequency / rate;
        std::complex<double> expected = c.response(omega);
        if (c.shaped)
            expected *= oversamplerResponse(omega) * dcBlockerResponse(omega, rate);
        const double measured = sineAmplitude(out.left, c.frequency, settle, window) / c.amplitude;
        EXPECT_NEAR(measured, std::abs(expected), 1.0e-3 * std::abs(expected));
        EXPECT_EQ(out.left, out.right);
    }
}
} // namespace
