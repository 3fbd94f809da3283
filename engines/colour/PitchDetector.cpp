#include "PitchDetector.h"

#include "engines/common/FusedMultiplyAdd.h"

#include <algorithm>
#include <cmath>

namespace duzazederu
{
namespace
{
constexpr double silentEnergy = 1.0e-4;
constexpr float earlyPeak = 0.88f;
constexpr float clearPeak = 0.7f;

// sum x_i x_(i + lag) over the window, in eight interleaved partial sums that run as vector lanes. The samples
// are floats, so each product is exact in double and a fused multiply-add rounds exactly like a multiply and
// an add: both builds give the same sums.
HALVO_INLINE_INTO_EACH_BUILD double laggedProduct(const double* x, std::int32_t lag) noexcept
{
    constexpr std::int32_t lanes = 8;
    double sums[lanes] = {};
    const double* partner = x + lag;
    for (std::int32_t i = 0; i < PitchDetector::window; i += lanes)
        for (std::int32_t k = 0; k < lanes; ++k)
            sums[k] += x[i + k] * partner[i + k];
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}

HALVO_INLINE_INTO_EACH_BUILD void laggedProducts(const double* x, std::int32_t first, std::int32_t last,
                                                 double* products) noexcept
{
    for (std::int32_t lag = first; lag <= last; ++lag)
        products[lag] = laggedProduct(x, lag);
}

HALVO_FMA_BUILD void laggedProductsFused(const double* x, std::int32_t first, std::int32_t last,
                                         double* products) noexcept
{
    laggedProducts(x, first, last, products);
}

void laggedProductsPlain(const double* x, std::int32_t first, std::int32_t last, double* products) noexcept
{
    laggedProducts(x, first, last, products);
}
} // namespace

PitchDetector::PitchDetector() noexcept
    : products(fastmath::processorHasFusedMultiplyAdd() ? laggedProductsFused : laggedProductsPlain)
{
}

void PitchDetector::prepare(double sampleRate) noexcept
{
    decimation = std::max(1, static_cast<std::int32_t>(sampleRate / 8000.0));
    decimatedRate = sampleRate / decimation;
    lowestLag = std::max(2, static_cast<std::int32_t>(decimatedRate / 1000.0));
    highestLag = std::min(longestLag, static_cast<std::int32_t>(decimatedRate / 65.0));
    ring.fill(0.0f);
    writeIndex = 0;
    decimationCount = 0;
    hopCount = 0;
    detected = 0.0f;
}

void PitchDetector::detect() noexcept
{
    detected = 0.0f;
    if (lowestLag > highestLag)
        return;
    const std::int32_t reach = window + highestLag;
    for (std::int32_t i = 0; i < reach; ++i)
        unrolled[static_cast<std::size_t>(i)] = ring[static_cast<std::size_t>((writeIndex - 1 - i) & (ringLength - 1))];

    double energy = 0.0;
    for (std::int32_t i = 0; i < window; ++i)
        energy += unrolled[static_cast<std::size_t>(i)] * unrolled[static_cast<std::size_t>(i)];
    if (energy < silentEnergy)
        return;

    correlate(energy);
    const std::int32_t found = period();
    if (found > 0)
        detected = static_cast<float>(decimatedRate / found);
}

void PitchDetector::correlate(double energy) noexcept
{
    const std::int32_t first = lowestLag - 1;
    const std::int32_t last = highestLag;
    const double* x = unrolled.data();
    products(x, first, last, crossProducts.data());

    // The partner energy sum x_(i + l)^2 over i < 512, as the part all lags share (x_last to x_(first + 511))
    // plus what lies before it (from x_l) and after it (to x_(l + 511)): sums of squares only, so a loud
    // stretch leaving the window cannot cancel away a quiet remainder.
    double shared = 0.0;
    for (std::int32_t i = last; i < first + window; ++i)
        shared += x[i] * x[i];
    double before = 0.0;
    for (std::int32_t lag = last; lag >= first; --lag)
    {
        leadingEnergy[static_cast<std::size_t>(lag)] = before;
        before += x[lag] * x[lag];
    }
    double after = 0.0;
    for (std::int32_t lag = first; lag <= last; ++lag)
    {
        if (lag > first)
            after += x[lag + window - 1] * x[lag + window - 1];
        const auto slot = static_cast<std::size_t>(lag);
        const double product = energy * (leadingEnergy[slot] + shared + after);
        const double divisor = product > 1.0e-20 ? std::sqrt(product) : 1.0e-10;
        correlation[slot] = static_cast<float>(crossProducts[slot] / divisor);
    }
}

std::int32_t PitchDetector::period() const noexcept
{
    float previous = correlation[static_cast<std::size_t>(lowestLag - 1)];
    bool previousRose = false;
    float best = -1.0f;
    std::int32_t bestLag = 0;
    for (std::int32_t lag = lowestLag; lag <= highestLag; ++lag)
    {
        const float current = correlation[static_cast<std::size_t>(lag)];
        if (previousRose && previous > current && previous > earlyPeak)
            return lag - 1;
        if (current > best)
        {
            best = current;
            bestLag = lag;
        }
        previousRose = current > previous;
        previous = current;
    }
    return best > clearPeak ? bestLag : 0;
}
} // namespace duzazederu
