// Jorlex (catalog id 20): with the LFO stopped, the response to an impulse peaks at the formants of the vowel
// set, weighted 1.0, 0.7 and 0.4; shift moves every formant; positions between vowels glide in log frequency.
#include "DynamicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using namespace dynamicstest;

constexpr std::int32_t jorlexId = 20;

struct Peak
{
    double frequency;
    double magnitude;
};

// At the top Q the resonators barely overlap, so each peak sits within 1 % of its centre and a few hundredths
// of its weight; at lower Q neighbouring formants pull on each other.
// The three strongest peaks of the magnitude response measured from the impulse response, in order of
// frequency: a log grid of 0.05 % steps from 150 Hz to 8 kHz.
std::vector<Peak> strongestPeaks(const Values& values)
{
    DynamicsEngine engine(jorlexId);
    engine.prepare(rate, 512);
    Signal impulse(4800, 0.0f);
    impulse[0] = 1.0f;
    const Rendered out = render(engine, impulse, values);
    std::vector<Peak> grid;
    for (double f = 150.0; f < 8000.0; f *= 1.0005)
    {
        std::complex<double> h = 0.0;
        const std::complex<double> step = std::polar(1.0, -2.0 * pi * f / rate);
        std::complex<double> z = 1.0;
        for (const float x : out.left)
        {
            h += static_cast<double>(x) * z;
            z *= step;
        }
        grid.push_back({ f, std::abs(h) });
    }
    std::vector<Peak> peaks;
    for (std::size_t i = 1; i + 1 < grid.size(); ++i)
        if (grid[i].magnitude > grid[i - 1].magnitude && grid[i].magnitude >= grid[i + 1].magnitude)
            peaks.push_back(grid[i]);
    std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.magnitude > b.magnitude; });
    peaks.resize(std::min<std::size_t>(peaks.size(), 3));
    std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.frequency < b.frequency; });
    return peaks;
}

constexpr std::array<std::array<double, 3>, 5> vowelFormants { { { 800.0, 1150.0, 2900.0 },
                                                                 { 400.0, 1700.0, 2600.0 },
                                                                 { 300.0, 2200.0, 3000.0 },
                                                                 { 500.0, 800.0, 2600.0 },
                                                                 { 350.0, 650.0, 2400.0 } } };
constexpr std::array<double, 3> weights { 1.0, 0.7, 0.4 };

void expectFormants(const Values& values, const std::array<double, 3>& centres)
{
    const std::vector<Peak> peaks = strongestPeaks(values);
    ASSERT_EQ(peaks.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n)
    {
        EXPECT_NEAR(peaks[n].frequency, centres[n], centres[n] * 0.01) << "formant " << n + 1;
        EXPECT_NEAR(peaks[n].magnitude, weights[n], 0.03) << "formant " << n + 1;
    }
}

TEST(Jorlex, EachVowelPeaksAtItsFormantsWithTheirWeights)
{
    for (std::size_t v = 0; v < vowelFormants.size(); ++v)
        for (const float q : { 15.0f })
        {
            SCOPED_TRACE("vowel " + std::to_string(v) + ", Q " + std::to_string(q));
            // The LFO stopped two ways: no depth, and no rate (its phase stays at 0, where the sine is 0).
            expectFormants(
                settings(jorlexId, { { "vowel", static_cast<float>(v) }, { "depth", 0.0f }, { "resonance", q } }),
                vowelFormants[v]);
            expectFormants(
                settings(
                    jorlexId,
                    { { "vowel", static_cast<float>(v) }, { "rate", 0.0f }, { "depth", 2.0f }, { "resonance", q } }),
                vowelFormants[v]);
        }
}

TEST(Jorlex, ShiftAndMorphMoveTheFormants)
{
    struct Case
    {
        float vowel;
        float morph;
        float shift;
        std::array<double, 3> centres;
    };
    const auto between = [](double a, double b) { return std::sqrt(a * b); };
    for (const Case& c :
         { Case { 1.0f, 0.0f, 12.0f, { 800.0, 3400.0, 5200.0 } }, Case { 4.0f, 0.0f, -12.0f, { 175.0, 325.0, 1200.0 } },
           Case { 2.5f, 0.0f, 0.0f, { between(300, 500), between(2200, 800), between(3000, 2600) } },
           Case { 1.0f, 1.0f, 0.0f, vowelFormants[2] }, Case { 0.0f, -1.0f, 0.0f, vowelFormants[0] },
           Case { 4.0f, 1.0f, 0.0f, vowelFormants[4] } })
    {
        SCOPED_TRACE("vowel " + std::to_string(c.vowel) + ", morph " + std::to_string(c.morph) + ", shift "
                     + std::to_string(c.shift));
        std::array<double, 3> sorted = c.centres;
        std::sort(sorted.begin(), sorted.end());
        const std::vector<Peak> peaks = strongestPeaks(settings(jorlexId, { { "vowel", c.vowel },
                                                                            { "morph", c.morph },
                                                                            { "shift", c.shift },
                                                                            { "depth", 0.0f },
                                                                            { "resonance", 15.0f } }));
        ASSERT_EQ(peaks.size(), 3u);
        for (std::size_t n = 0; n < 3; ++n)
            EXPECT_NEAR(peaks[n].frequency, sorted[n], sorted[n] * 0.01);
    }
}

// Jorlex exactly as its steps read: every frame's position, centres and band-pass designs (with the C library's
// exp, cos and sin), the three sections in transposed direct form II, the weighted sum; output 0 dB, mix 100 %.
Signal exactFormants(const Signal& in, float vowel, float lfoRate, float depth, float q, float shift)
{
    std::array<std::array<double, 2>, 3> z {};
    double phase = 0.0;
    const auto shiftRatio = static_cast<float>(std::exp2(shift / 12.0));
    Signal out(in.size());
    for (std::size_t n = 0; n < in.size(); ++n)
    {
        const float position = vowel + depth * static_cast<float>(std::sin(phase));
        std::size_t first = 0, second = 1;
        float fraction = 0.0f;
        if (position > 4.0f)
            first = second = 4;
        else if (position >= 0.0f)
        {
            first = static_cast<std::size_t>(position);
            second = std::min<std::size_t>(first + 1, 4);
            fraction = position - static_cast<float>(first);
        }
        float sum = 0.0f;
        for (std::size_t k = 0; k < 3; ++k)
        {
            const double f = fraction;
            const float centre = static_cast<float>(std::exp((1.0 - f) * std::log(vowelFormants[first][k])
                                                             + f * std::log(vowelFormants[second][k])))
                                 * shiftRatio;
            const double w0 = 2.0 * pi * std::min(0.45 * rate, static_cast<double>(centre)) / rate;
            const double alpha = std::sin(w0) / (2.0 * q), a0 = 1.0 + alpha;
            const double b0 = alpha / a0, a1 = -2.0 * std::cos(w0) / a0, a2 = (1.0 - alpha) / a0;
            const double x = in[n];
            const double y = b0 * x + z[k][0];
            z[k][0] = z[k][1] - a1 * y;
            z[k][1] = -b0 * x - a2 * y;
            sum += static_cast<float>(y) * static_cast<float>(weights[k]);
        }
        out[n] = sum;
        phase += 2.0 * pi * lfoRate / rate;
        if (phase >= 2.0 * pi)
            phase -= 2.0 * pi;
    }
    return out;
}

TEST(Jorlex, TheQuickDesignsStayNinetyDecibelsBelowTheExactOnes)
{
    struct Case
    {
        float vowel;
        float rate;
        float depth;
        float q;
        float shift;
    };
    // Noise, then a tone the formants glide across, gliding fast and slowly.
    const Signal programme = noise(24000, 7u, 0.5f) + sine(0.5, 700.0, 24000);
    for (const Case c : { Case { 0.0f, 0.4f, 0.4f, 5.0f, 0.0f }, Case { 2.0f, 8.0f, 2.0f, 15.0f, 0.0f },
                          Case { 1.0f, 8.0f, 1.0f, 10.0f, 12.0f }, Case { 3.5f, 3.0f, 2.0f, 1.0f, -12.0f } })
    {
        SCOPED_TRACE("vowel " + std::to_string(c.vowel) + ", rate " + std::to_string(c.rate) + ", depth "
                     + std::to_string(c.depth) + ", Q " + std::to_string(c.q) + ", shift " + std::to_string(c.shift));
        DynamicsEngine engine(jorlexId);
        engine.prepare(rate, 512);
        const Rendered out = render(engine, programme,
                                    settings(jorlexId, { { "vowel", c.vowel },
                                                         { "rate", c.rate },
                                                         { "depth", c.depth },
                                                         { "resonance", c.q },
                                                         { "shift", c.shift } }));
        const Signal exact = exactFormants(programme, c.vowel, c.rate, c.depth, c.q, c.shift);
        EXPECT_LT(largestDifferenceDb(out.left, exact), -90.0);
    }
}

TEST(Jorlex, TheLfoSweepsTheFormantsAndRestsOnTheEndVowels)
{
    // Depth 2 around vowel 0 at 1 Hz: the first formant glides down to vowel 2's 300 Hz at the top of the cycle
    // and holds vowel 0's 800 Hz through the negative half. A 300 Hz tone is loud only near the top.
    const Values values =
        settings(jorlexId, { { "vowel", 0.0f }, { "rate", 1.0f }, { "depth", 2.0f }, { "resonance", 15.0f } });
    DynamicsEngine engine(jorlexId);
    engine.prepare(rate, 512);
    const auto period = static_cast<std::size_t>(rate);
    const Rendered out = render(engine, sine(0.1, 300.0, 2 * period), values);
    const std::size_t window = 960;
    const auto levelAround = [&](double cycleFraction) {
        const auto centre = period + static_cast<std::size_t>(cycleFraction * static_cast<double>(period));
        return toneAmplitude(out.left, centre - window / 2, centre + window / 2, 300.0);
    };
    EXPECT_GT(levelAround(0.25), 0.09);
    EXPECT_LT(levelAround(0.75), 0.01);
    EXPECT_NEAR(levelAround(0.6), levelAround(0.9), 1e-4);
}
TEST(Jorlex, BothBuildsSoundTheSameBitForBit)
{
    // The loop built for four doubles to a vector takes the same IEEE steps on every lane as the baseline
    // build: every sample is the same, through a fast glide, the LFO's wrap and blocks of several sizes.
    const Signal programme = noise(24000, 11u, 0.5f) + sine(0.5, 700.0, 24000);
    const Values values =
        settings(jorlexId, { { "vowel", 1.5f }, { "rate", 8.0f }, { "depth", 2.0f }, { "shift", 5.0f } });
    DynamicsEngine chosen(jorlexId), baseline(jorlexId);
    baseline.useBaselineBuild();
    chosen.prepare(rate, 512);
    baseline.prepare(rate, 512);
    Signal left = programme, right = noise(48000, 12u, 0.3f);
    Signal baselineLeft = left, baselineRight = right;
    const std::array<std::size_t, 6> blocks { 512, 1, 64, 63, 200, 7 };
    for (std::size_t first = 0, k = 0; first < left.size(); ++k)
    {
        const std::size_t frames = std::min(blocks[k % blocks.size()], left.size() - first);
        chosen.processBlock(&left[first], &right[first], static_cast<int>(frames), values.data());
        baseline.processBlock(&baselineLeft[first], &baselineRight[first], static_cast<int>(frames), values.data());
        first += frames;
    }
    for (std::size_t n = 0; n < left.size(); ++n)
    {
        ASSERT_EQ(left[n], baselineLeft[n]) << "frame " << n;
        ASSERT_EQ(right[n], baselineRight[n]) << "frame " << n;
    }
}
} // namespace
