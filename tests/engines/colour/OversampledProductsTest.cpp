// What the oversampled waveshaper leaves of the colour products' sound, as a listener measures it: the top
// octave at a neutral setting, a half-and-half blend of dry and wet, and the aliases a saturated 7008 Hz tone
// folds into the audible band, at the usual rates.
#include "ColourTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace colourtest;

constexpr double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
constexpr double frequencies[] = { 30.0, 100.0, 1000.0, 5000.0, 10000.0, 12000.0, 15000.0, 16500.0, 18000.0 };

// Gain in dB of a small sine at a whole number of hertz, over one second after a tenth of a second to settle.
double gainAt(std::int32_t id, const Values& values, double frequency, double rate)
{
    const auto settle = static_cast<std::size_t>(rate / 10.0);
    const auto window = static_cast<std::size_t>(rate);
    const double amplitude = 0.01;
    const Stereo out = renderProduct(id, sine(settle + window, frequency, amplitude, rate), values, rate);
    return 20.0 * std::log10(sineAmplitude(out.left, frequency, settle, window, rate) / amplitude);
}

TEST(ColourOversampling, DrestanAtNeutralKeepsTheTopOctave)
{
    const Values neutral = Values(24).set("drive", 0.0f).set("bias", 0.0f).set("tone", 0.0f);
    for (const double rate : rates)
        for (const double frequency : frequencies)
            EXPECT_NEAR(gainAt(24, neutral, frequency, rate), 0.0, 0.5) << frequency << " Hz at " << rate;
}

// With the curve a straight line, half dry and half wet: the dry frame is delayed as much as the wet one, so the
// two add up in phase and the blend is as flat as each of them.
TEST(ColourOversampling, AHalfDryHalfWetBlendStaysFlat)
{
    struct Case
    {
        std::string name;
        std::int32_t id;
        Values values;
    };
    const std::vector<Case> cases {
        { "Drestan", 24, Values(24).set("drive", 0.0f).set("bias", 0.0f).set("tone", 0.0f).set("mix", 0.5f) },
        { "Vospra", 26, Values(26).set("input", 0.0f).set("tone", 0.0f).set("drive", 0.0f).set("mix", 0.5f) },
        { "Ulbrana", 29, Values(29).set("fold", 1.0f).set("symmetry", 1.0f).set("offset", 0.0f).set("mix", 0.5f) },
        { "Pimvaro", 54,
          Values(54).set("drive", 0.0f).set("low", 0.0f).set("mid", 0.0f).set("high", 0.0f).set("mix", 0.5f) },
    };
    for (const Case& c : cases)
        for (const double rate : rates)
            for (const double frequency : frequencies)
                EXPECT_NEAR(gainAt(c.id, c.values, frequency, rate), 0.0, 0.5)
                    << c.name << ", " << frequency << " Hz at " << rate;
}

// A 7008 Hz tone at -6 dBFS through the saturating products. Where the curve bends gently the aliases lie at
// least 65 dB below the tone. Driven hard, a curve's harmonics above twice the oversampled Nyquist frequency are
// strong enough to fold back at four times the rate whatever the filters do: there the bound is that ideal
// four-times figure (the curve sampled at four times the rate, decimated by a brick wall, through the product's
// filter after the curve) plus 1.5 dB.
TEST(ColourOversampling, ASaturatedToneFoldsLittleBackIntoTheAudibleBand)
{
    struct Case
    {
        std::string name;
        std::int32_t id;
        Values values;
        double ideal[4]; // dB at 44.1, 48, 96 and 192 kHz
    };
    // The ideal figure of a gentle curve lies far below the floor of 65 dB.
    constexpr double far = -200.0;
    const std::vector<Case> cases {
        { "Drestan", 24, Values(24), { far, far, far, far } },
        { "Quilbar", 25, Values(25), { far, far, far, far } },
        { "Helmiro", 27, Values(27), { far, far, far, far } },
        { "Helmiro drive 24", 27, Values(27).set("drive", 24.0f), { -40.3, -42.4, -60.0, -78.0 } },
        { "Tarvesk", 28, Values(28), { -53.2, -58.4, -115.5, -230.2 } },
    };
    for (const Case& c : cases)
        for (std::size_t r = 0; r < 4; ++r)
        {
            const double rate = rates[r];
            const std::size_t settle = static_cast<std::size_t>(rate / 5.0);
            const Stereo out = renderProduct(
                c.id, sine(settle + periodFrames(rate), aliasTone, amplitudeOf(-6.0), rate), c.values, rate);
            const double level = aliasShare(out.left, settle, rate, 1);
            RecordProperty(c.name + " at " + std::to_string(static_cast<int>(rate)), std::to_string(level) + " dB");
            EXPECT_LT(level, std::max(c.ideal[r] + 1.5, -65.0)) << c.name << " at " << rate;
        }
}
} // namespace
