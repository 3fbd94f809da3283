#include "ColourTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace colourtest;

struct Setting
{
    std::string name;
    std::int32_t id;
    Values values;
};

// Every product driven hard at one end of its ranges; most of these settings bend the curve away from symmetry.
std::vector<Setting> extremeSettings()
{
    return {
        { "Sombrik bias 1", 21, Values(21).set("bias", 1.0f).set("drive", 24.0f) },
        { "Ethvane softness 2", 22, Values(22).set("softness", 2.0f).set("drive", 18.0f) },
        { "Mirkol age 1", 23, Values(23).set("age", 1.0f).set("noise", 0.0f).set("drive", 24.0f) },
        { "Drestan asymmetry 0.6", 24, Values(24).set("bias", 0.6f).set("drive", 20.0f) },
        { "Drestan asymmetry -0.6", 24, Values(24).set("bias", -0.6f).set("drive", 30.0f).set("tone", 1.0f) },
        { "Quilbar low 12", 25, Values(25).set("low", 12.0f).set("drive", 30.0f) },
        { "Vospra input 18", 26, Values(26).set("input", 18.0f).set("tone", 6.0f).set("drive", 24.0f) },
        { "Helmiro symmetry 0.1", 27, Values(27).set("symmetry", 0.1f).set("drive", 36.0f) },
        { "Tarvesk bias 0.5", 28, Values(28).set("bias", 0.5f).set("fuzz", 36.0f) },
        { "Ulbrana offset 0.5", 29, Values(29).set("offset", 0.5f).set("symmetry", 0.2f).set("fold", 12.0f) },
        { "Zorvida 3 bits", 30, Values(30).set("bits", 3.0f).set("jitter", 0.8f) },
    };
}

TEST(ColourSaturation, SilenceStaysExactlySilentWhateverTheAsymmetry)
{
    for (const Setting& s : extremeSettings())
    {
        SCOPED_TRACE(s.name);
        const Stereo out = renderProduct(s.id, silence(4800), s.values);
        for (std::size_t n = 0; n < out.left.size(); ++n)
        {
            ASSERT_EQ(out.left[n], 0.0f) << "frame " << n;
            ASSERT_EQ(out.right[n], 0.0f) << "frame " << n;
        }
    }
}

constexpr double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };

// An asymmetric curve turns a sine into a waveform with an offset; the DC blocker takes it out at any rate.
TEST(ColourSaturation, TheDcBlockerLeavesNoOffsetBehindAnAsymmetricCurve)
{
    for (const double rate : rates)
        for (const Setting& s : extremeSettings())
        {
            if (s.id == 30)
                continue; // no waveshaper and no DC blocker
            SCOPED_TRACE(testing::Message() << s.name << " at " << rate);
            const auto second = static_cast<std::size_t>(rate);
            const Stereo out = renderProduct(s.id, sine(2 * second, 100.0, 0.8, rate), s.values, rate);
            double sum = 0.0;
            double squares = 0.0;
            for (std::size_t n = second; n < out.left.size(); ++n)
            {
                sum += out.left[n];
                squares += static_cast<double>(out.left[n]) * out.left[n];
            }
            const auto count = static_cast<double>(second);
            EXPECT_LT(std::fabs(sum / count), 1.0e-3 * std::sqrt(squares / count));
        }
}

// The DC blocker's corner sits at 5 Hz whatever the rate: a 30 Hz bass note loses a tenth of a decibel.
TEST(ColourSaturation, TheBassPassesAtEveryRate)
{
    struct Case
    {
        std::string name;
        std::int32_t id;
        Values values;
        double slope; // the curve's small-signal gain
    };
    const Case cases[] = {
        { "Drestan neutral", 24, Values(24).set("drive", 0.0f).set("bias", 0.0f).set("tone", 0.0f), 1.0 },
        { "Ethvane without head bump", 22, Values(22).set("bump", 0.0f).set("air", 0.0f), std::sqrt(amplitudeOf(3.0)) },
    };
    for (const double rate : rates)
        for (const Case& c : cases)
        {
            const auto second = static_cast<std::size_t>(rate);
            const Stereo out = renderProduct(c.id, sine(2 * second, 30.0, 0.01, rate), c.values, rate);
            const double loss = 20.0 * std::log10(sineAmplitude(out.left, 30.0, second, second, rate) / 0.01 / c.slope);
            EXPECT_NEAR(loss, -0.12, 0.05) << c.name << " at " << rate;
        }
}
} // namespace
