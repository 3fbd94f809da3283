#pragma once

// The oversampled waveshaper's small-signal response, for its own tests and for those of the products that
// run through it.
#include <complex>

namespace oversamplertest
{
// Small-signal response of the oversampled waveshaper with curve(u) = u to e^(i w n): the interpolation and
// the two one-poles at four times the rate, run in double until settled.
inline std::complex<double> oversamplerResponse(double omega, double c)
{
    std::complex<double> low1;
    std::complex<double> low2;
    std::complex<double> previous;
    std::complex<double> input;
    for (int n = 0; n < 4000; ++n)
    {
        input = std::polar(1.0, omega * n);
        for (int i = 1; i <= 4; ++i)
        {
            low1 += (previous + (input - previous) * (i * 0.25) - low1) * c;
            low2 += (low1 - low2) * c;
        }
        previous = input;
    }
    return low2 / input;
}
} // namespace oversamplertest
