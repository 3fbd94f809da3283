#pragma once

#include <array>
#include <cstdint>

namespace duzazederu
{
// Period of a monophonic signal by normalised autocorrelation. Every Dm-th frame's mono sample
// (Dm = max(1, int(sr / 8000)), no anti-alias filter) enters a 1024-sample ring; every 128 ring samples the
// 512 newest, x0 (newest) to x511, are compared with their lagged partners over lags l0 = max(2, int(fd / 1000))
// to l1 = min(400, int(fd / 65)), fd = sr / Dm:
//     rho(l) = sum x_i x_(i+l) / sqrt(sum x_i^2 sum x_(i+l)^2)   (sums in double, rho in float).
// The first lag, scanning upwards, that was reached by rising, lies above the next and above 0.88 is the
// period; failing that the best lag if its rho exceeds 0.7. The frequency is fd / period, 0 for none, and for
// a ring whose 512 newest samples hold less energy than 1e-4.
class PitchDetector
{
public:
    static constexpr std::int32_t ringLength = 1024;
    static constexpr std::int32_t window = 512;
    static constexpr std::int32_t longestLag = 400;
    static constexpr std::int32_t hop = 128;

    // Chooses the build of the correlation loop this processor runs.
    PitchDetector() noexcept;

    // Clears the ring, its counters and the detection, and sets the decimation and lag range for the rate.
    void prepare(double sampleRate) noexcept;

    // Takes one frame's mono sample; returns true when the detector ran on this frame.
    bool take(float mono) noexcept
    {
        if (++decimationCount < decimation)
            return false;
        decimationCount = 0;
        ring[static_cast<std::size_t>(writeIndex)] = mono;
        writeIndex = (writeIndex + 1) & (ringLength - 1);
        if (++hopCount < hop)
            return false;
        hopCount = 0;
        detect();
        return true;
    }

    // The detected frequency in Hz, 0 for none; it holds until the next run.
    float frequency() const noexcept { return detected; }

    std::int32_t decimationFactor() const noexcept { return decimation; }
    std::int32_t firstLag() const noexcept { return lowestLag; }
    std::int32_t lastLag() const noexcept { return highestLag; }

private:
    void detect() noexcept;
    // rho over lags from lowestLag - 1 to highestLag; the lag below the range tells whether the first lag
    // of the range was reached by rising.
    void correlate(double energy) noexcept;
    std::int32_t period() const noexcept;

    std::array<float, ringLength> ring {};
    std::int32_t writeIndex = 0;
    std::int32_t decimationCount = 0;
    std::int32_t hopCount = 0;
    std::int32_t decimation = 6;
    double decimatedRate = 8000.0;
    std::int32_t lowestLag = 8;
    std::int32_t highestLag = 123;
    float detected = 0.0f;

    // sum x_i x_(i + lag) for lags first to last into products[lag], built for the baseline processor and for
    // AVX2 with fused multiply-add.
    using LaggedProducts = void (*)(const double* x, std::int32_t first, std::int32_t last, double* products);
    LaggedProducts products;

    // Work space of a run, by lag where indexed so: the ring unrolled newest first in double, the lagged
    // products, the partner energy before the stretch all lags share, and rho.
    std::array<double, window + longestLag> unrolled {};
    std::array<double, longestLag + 1> crossProducts {};
    std::array<double, longestLag + 1> leadingEnergy {};
    std::array<float, longestLag + 1> correlation {};
};
} // namespace duzazederu
