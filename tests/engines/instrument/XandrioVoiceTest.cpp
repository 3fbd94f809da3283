// The tine piano heard at its output, with its pickup's tanh undone so that the modes add up linearly again:
// the modes at their ratios and inharmonicity, their decay rates, the fourth mode lost near the top of the
// range, and the strike's phase modulation, whose index follows 2 tine velocity exp(-6 t).
#include "InstrumentTestSupport.h"

#include "engines/instrument/Pan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using namespace instrumenttest;

constexpr double ratios[] = { 1.0, 2.0, 3.98, 7.03 };

// The piano with the pickup at drive 0 (y = tanh(sum)), no tremolo, unity output and full sustain, so that
// after the attack the left output is tanh(sum) velocity left-pan 0.35.
Player linearPiano(double sampleRate = rate)
{
    Player player(xandrioId, sampleRate);
    player.set("drive", 0.0f).set("tremdepth", 0.0f).set("output", 0.0f).set("sustain", 1.0f).set("attack", 0.001f);
    return player;
}

// The modes' sum, from the left output of one note struck at velocity v: atanh of the output over its scale.
std::vector<double> modeSum(const std::vector<float>& left, std::int32_t note, float velocity)
{
    const float q = static_cast<float>(note - 60) * (0.25f / 60.0f);
    const double scale = static_cast<double>(velocity) * duzazederu::instrument::equalPowerPan(q).left * 0.35;
    std::vector<double> sum(left.size());
    for (std::size_t n = 0; n < left.size(); ++n)
        sum[n] = std::atanh(left[n] / scale);
    return sum;
}

std::vector<float> window(const std::vector<double>& x, std::size_t begin, std::size_t length)
{
    return std::vector<float>(x.begin() + static_cast<std::ptrdiff_t>(begin),
                              x.begin() + static_cast<std::ptrdiff_t>(begin + length));
}

// Mode i at (1 + inharmonic i^2) r_i f, fading as exp(-t (1 + 1.8 i) / decay): the upper modes found where the
// formula puts them (far above the place they would have without inharmonicity), each decaying at its rate
// between two windows half a second apart.
TEST(XandrioVoice, ModesSoundAtTheirInharmonicRatiosAndDieFasterUpTheSeries)
{
    constexpr float inharmonicity = 0.04f;
    constexpr float decayTime = 1.5f;
    constexpr std::int32_t note = 45;
    Player player = linearPiano();
    player.set("tine", 0.8f).set("tone", 1.0f).set("inharmonic", inharmonicity).set("decay", decayTime);
    player->noteOn(note, 0.05f);
    const std::vector<double> sum = modeSum(player.render(96000).left, note, 0.05f);

    constexpr std::size_t length = 16384;
    constexpr double gap = 0.5;
    const std::vector<double> early = powerSpectrum(window(sum, 24000, length));
    const std::vector<double> late = powerSpectrum(window(sum, 24000 + static_cast<std::size_t>(gap * rate), length));
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE("mode " + std::to_string(i));
        const double k = static_cast<double>(i);
        const double f = (1.0 + inharmonicity * k * k) * ratios[i] * equalTempered(note);
        // Mode 1 moves by less than the window can tell apart.
        if (i >= 2)
            EXPECT_GT(decibels(powerNear(early, f, rate) / powerNear(early, ratios[i] * equalTempered(note), rate)),
                      20.0);
        const double rateMeasured = std::log(powerNear(early, f, rate) / powerNear(late, f, rate)) / (2.0 * gap);
        EXPECT_NEAR(rateMeasured / ((1.0 + 1.8 * k) / decayTime), 1.0, 0.02);
    }
}

// Near the top of the keyboard the fourth mode would pass 0.45 sr and is left out; a semitone lower it sounds.
TEST(XandrioVoice, AModeAboveFortyFivePercentOfTheRateIsSilent)
{
    for (const std::int32_t note : { 102, 103 })
    {
        SCOPED_TRACE("note " + std::to_string(note));
        Player player = linearPiano();
        player.set("tine", 1.0f).set("tone", 1.0f).set("inharmonic", 0.0f).set("decay", 12.0f);
        player->noteOn(note, 0.05f);
        player.render(24000);
        const std::vector<double> power =
            powerSpectrum(window(modeSum(player.render(16384).left, note, 0.05f), 0, 16384));
        const double fourth = ratios[3] * equalTempered(note);
        const double relative = decibels(powerNear(power, fourth, rate) / powerNear(power, equalTempered(note), rate));
        if (fourth < 0.45 * rate)
            EXPECT_GT(relative, -40.0);
        else
            EXPECT_LT(relative, -90.0);
    }
}

// With "tone" 0 only mode 0 sounds, phase-modulated by mode 1 (at 2f): sin(theta + I sin(2 theta)) has its
// fundamental at J0(I) + J1(I) and its third harmonic at J1(I) - J2(I). Read over one period at a time, the
// ratio of the two gives the index, which starts at 2 tine velocity and falls as exp(-6 t). At 44 kHz a period
// of note 69 is 100 samples.
TEST(XandrioVoice, TheStrikesModulationIndexFollowsVelocityAndFadesInASixthOfASecond)
{
    constexpr double sampleRate = 44000.0;
    constexpr std::size_t period = 100;
    constexpr float tineAmount = 0.25f;
    const auto sideband = [](double index) {
        return (std::cyl_bessel_j(1.0, index) - std::cyl_bessel_j(2.0, index))
               / (std::cyl_bessel_j(0.0, index) + std::cyl_bessel_j(1.0, index));
    };
    double previousStart = 0.0;
    for (const float velocity : { 0.25f, 0.5f, 1.0f })
    {
        SCOPED_TRACE("velocity " + std::to_string(velocity));
        Player player = linearPiano(sampleRate);
        player.set("tine", tineAmount).set("tone", 0.0f).set("inharmonic", 0.0f).set("decay", 12.0f);
        player->noteOn(69, velocity);
        const std::vector<double> sum = modeSum(player.render(9000).left, 69, velocity);
        double firstRatio = 0.0;
        for (const std::size_t start : { std::size_t { 100 }, std::size_t { 2200 }, std::size_t { 6600 } })
        {
            // Sine projections on harmonics 1 and 3 over one period, the mode's decay taken out.
            double first = 0.0;
            double third = 0.0;
            for (std::size_t n = start; n < start + period; ++n)
            {
                const double x = sum[n] * std::exp(static_cast<double>(n) / (sampleRate * 12.0));
                const double theta = 2.0 * pi * static_cast<double>(n % period) / static_cast<double>(period);
                first += x * std::sin(theta);
                third += x * std::sin(3.0 * theta);
            }
            const double middle = (static_cast<double>(start) + 0.5 * period) / sampleRate;
            const double index = 2.0 * tineAmount * velocity * std::exp(-6.0 * middle);
            EXPECT_NEAR(third / first, sideband(index), 0.01 * sideband(index)) << "at " << middle << " s";
            if (firstRatio == 0.0)
                firstRatio = third / first;
        }
        EXPECT_GT(firstRatio, previousStart);
        previousStart = firstRatio;
    }
}
} // namespace
