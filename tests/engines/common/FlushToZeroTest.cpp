// Flush to zero: |x| < t becomes exactly 0, every other value (infinities and NaN included) passes unchanged.
#include "engines/common/FlushToZero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using duzazederu::flushThreshold1e20;
using duzazederu::flushThreshold1e25;
using duzazederu::flushThreshold1e25Double;
using duzazederu::flushToZero;

// Each value against |x| < t in double, on both signs, for a float threshold t.
template <typename Real>
void expectFlushedExactlyBelow(Real threshold, double exact)
{
    const Real below = std::nextafter(threshold, Real(0));
    const Real values[] = { Real(0),
                            std::numeric_limits<Real>::denorm_min(),
                            std::numeric_limits<Real>::min(),
                            below,
                            threshold,
                            std::nextafter(threshold, Real(1)),
                            Real(1),
                            std::numeric_limits<Real>::max(),
                            std::numeric_limits<Real>::infinity() };
    for (const Real magnitude : values)
        for (const Real x : { magnitude, -magnitude })
        {
            const Real expected = std::fabs(static_cast<double>(x)) < static_cast<double>(threshold) ? Real(0) : x;
            EXPECT_EQ(flushToZero(x, threshold), expected) << x << " against " << exact;
            EXPECT_FALSE(std::signbit(flushToZero(x, threshold)) && expected == Real(0)) << "a flushed value is +0";
        }
    EXPECT_TRUE(std::isnan(flushToZero(std::numeric_limits<Real>::quiet_NaN(), threshold))) << "a NaN is kept";
    EXPECT_TRUE(std::isnan(flushToZero(-std::numeric_limits<Real>::quiet_NaN(), threshold))) << "a NaN is kept";
    EXPECT_LT(static_cast<double>(below), exact) << "the largest value flushed lies below the exact threshold";
    EXPECT_GE(static_cast<double>(threshold), exact) << "the threshold itself is kept and not below it";
}

TEST(FlushToZero, ValuesBelowTheThresholdBecomeZeroAndAllOthersPass)
{
    expectFlushedExactlyBelow(flushThreshold1e25, 1.0e-25);
    expectFlushedExactlyBelow(flushThreshold1e20, 1.0e-20);
    expectFlushedExactlyBelow(flushThreshold1e25Double, 1.0e-25);
}
} // namespace
