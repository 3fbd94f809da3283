#pragma once

// The cabinet's chain worked out in double, for comparing what the product renders with what it should.
#include "ColourTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace cabinettest
{
// One channel through the cabinet in double: the direct sum over the response h, then the low cut
// u = v - l (l a one-pole of v at lowcut) and the high cut, a one-pole of u at highcut, each one-pole with
// the float coefficient 1 - exp(-2 pi f / sr) that the product uses.
inline std::vector<double> referenceCabinet(const std::vector<float>& x, const std::vector<float>& h, double lowcut,
                                            double highcut, double sampleRate)
{
    const double a = colourtest::cornerCoefficient(lowcut, sampleRate);
    const double b = colourtest::cornerCoefficient(highcut, sampleRate);
    std::vector<double> out(x.size());
    double low = 0.0;
    double high = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        double v = 0.0;
        for (std::size_t j = 0; j < h.size() && j <= n; ++j)
            v += static_cast<double>(h[j]) * x[n - j];
        low += (v - low) * a;
        high += (v - low - high) * b;
        out[n] = high;
    }
    return out;
}

// The largest difference from the reference over [first, end), relative to the reference's peak there.
inline double relativeError(const std::vector<float>& actual, const std::vector<double>& expected,
                            std::size_t first = 0)
{
    double largest = 0.0;
    double peakValue = 0.0;
    for (std::size_t n = first; n < expected.size(); ++n)
    {
        largest = std::max(largest, std::fabs(actual[n] - expected[n]));
        peakValue = std::max(peakValue, std::fabs(expected[n]));
    }
    return largest / peakValue;
}
} // namespace cabinettest
