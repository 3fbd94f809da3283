#include "engines/time/HilbertCoefficients.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstddef>

namespace
{
constexpr double pi = 3.14159265358979323846;

TEST(HilbertCoefficients, TableIsAnAntisymmetricOddTapQuarterWaveShifter)
{
    const auto h = duzazederu::hilbertCoefficients();
    for (int j = 0; j <= 128; ++j)
    {
        const int n = j - 64;
        if (n % 2 == 0)
        {
            EXPECT_EQ(h[static_cast<std::size_t>(j)], 0.0f) << "n = " << n;
        }
        else
        {
            EXPECT_NE(h[static_cast<std::size_t>(j)], 0.0f) << "n = " << n;
            EXPECT_EQ(h[static_cast<std::size_t>(j)], -h[static_cast<std::size_t>(128 - j)]) << "n = " << n;
        }
    }
    // Unity gain and a 90 degree lag between 3 % and 47 % of the rate.
    for (double f = 0.03; f < 0.4701; f += 0.02)
    {
        std::complex<double> response;
        for (int j = 0; j <= 128; ++j)
            response += static_cast<double>(h[static_cast<std::size_t>(j)]) * std::polar(1.0, -2.0 * pi * f * (j - 64));
        EXPECT_NEAR(response.real(), 0.0, 1.0e-6) << f;
        EXPECT_NEAR(response.imag(), -1.0, 1.0e-3) << f;
    }
}
} // namespace
