// The four-times oversampled waveshaper with a straight-line curve: its coefficient and its response to sines.
#include "engines/common/OversampledWaveshaper.h"
#include "tests/engines/common/OversamplerResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
using duzazederu::OversampledWaveshaper;
using duzazederu::StereoPair;
using oversamplertest::oversamplerResponse;

constexpr double pi = 3.14159265358979323846;

TEST(OversampledWaveshaper, LinearCurveGivesTheInterpolatedTwoPoleLowPassAt042TimesTheRate)
{
    const double rate = 48000.0;
    const float c = OversampledWaveshaper::coefficient(rate);
    EXPECT_FLOAT_EQ(c, static_cast<float>(1.0 - std::exp(-2.0 * pi * 0.42 * rate / (4.0 * rate))));
    // At 8 kHz the corner would be 0.42 sr = 3360 Hz; the limit 0.45 * 4 sr does not bind at any rate.
    EXPECT_FLOAT_EQ(OversampledWaveshaper::coefficient(8000.0), c);

    const auto identity = [](float u) { return u; };
    for (const double frequency : { 100.0, 1000.0, 10000.0, 20000.0 })
    {
        OversampledWaveshaper left;
        OversampledWaveshaper right;
        // Settle for 4800 frames, then take the amplitude from a correlation over 48000 frames, whole cycles.
        const int settle = 4800;
        const int window = 48000;
        const double omega = 2.0 * pi * frequency / rate;
        std::complex<double> correlation;
        for (int n = 0; n < settle + window; ++n)
        {
            const auto x = static_cast<float>(std::sin(omega * n));
            const StereoPair y = OversampledWaveshaper::processPair(left, right, { x, -x }, identity, c);
            ASSERT_EQ(y.right, -y.left);
            if (n >= settle)
                correlation += static_cast<double>(y.left) * std::polar(1.0, -omega * n);
        }
        EXPECT_NEAR(2.0 * std::abs(correlation) / window, std::abs(oversamplerResponse(omega, c)), 1.0e-4)
            << frequency << " Hz";
    }
    EXPECT_NEAR(std::abs(oversamplerResponse(2.0 * pi * 1000.0 / rate, c)), 1.0, 0.005) << "flat at 1 kHz";
}
} // namespace
