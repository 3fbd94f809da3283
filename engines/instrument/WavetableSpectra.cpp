#include "WavetableSpectra.h"

#include "PhaseAccumulator.h"
#include "engines/common/MathConstants.h"

#include <array>
#include <cmath>

namespace duzazederu::instrument
{
double SpectralTables::amplitude(std::size_t family, std::size_t frame, std::size_t k) noexcept
{
    const auto j = static_cast<double>(frame);
    const auto h = static_cast<double>(k);
    switch (family)
    {
        case 0: return std::pow(1.0 / h, 1.2 + 0.45 * j) * (1.0 + 0.35 * std::cos((0.6 + 0.3 * j) * h));
        case 1:
            return (k % 2 == 1 ? 1.0 : 0.12) * std::exp(-h / (8.0 + 14.0 * j)) / std::sqrt(h)
                   * (0.6 + 0.4 * std::cos(0.7 * h + j));
        default:
        {
            const double distance = (h - 3.0 - 5.0 * j) / 3.0;
            return (std::exp(-distance * distance) + 0.2) * std::pow(1.0 / h, 1.1);
        }
    }
}

void SpectralTables::build()
{
    samples.assign(size, 0.0f);
    // sin(2 pi m n / 1024) depends only on m n mod 1024: one cycle of sines serves every harmonic.
    std::array<double, cycleLength> sine {};
    for (std::size_t i = 0; i < cycleLength; ++i)
        sine[i] = std::sin(twoPi * static_cast<double>(i) / cycleLength);

    for (std::size_t family = 0; family < families; ++family)
    {
        for (std::size_t frame = 0; frame < frames; ++frame)
        {
            std::array<double, harmonics + 1> a {};
            double total = 0.0;
            for (std::size_t k = 1; k <= harmonics; ++k)
            {
                a[k] = amplitude(family, frame, k);
                total += std::fabs(a[k]);
            }

            for (std::size_t n = 0; n < cycleLength; ++n)
            {
                // The running sum passes through every level's harmonic count: 1, 2, 4 ... 128.
                double sum = 0.0;
                std::size_t nextLevel = levels - 1;
                for (std::size_t m = 1; m <= harmonics; ++m)
                {
                    sum += a[m] * sine[(m * n) % cycleLength];
                    if (m == (harmonics >> nextLevel))
                    {
                        samples[offset(family, frame, nextLevel) + n] = static_cast<float>(sum / total);
                        if (nextLevel > 0)
                            --nextLevel;
                    }
                }
            }
            for (std::size_t level = 0; level < levels; ++level)
            {
                const std::size_t start = offset(family, frame, level);
                samples[start + cycleLength] = samples[start];
            }
        }
    }
}
} // namespace duzazederu::instrument
