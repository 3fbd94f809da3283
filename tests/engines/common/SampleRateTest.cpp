// The two rules for the rate an engine runs at: held within 8 to 384 kHz, or a fallback below 8 kHz.
#include "engines/common/SampleRate.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using duzazederu::clampedSampleRate;
using duzazederu::sampleRateOrFallback;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct Case
{
    double requested;
    double used;
};

TEST(SampleRate, ClampedRatesFallBackOnlyWhenNotFiniteAndOtherwiseStayWithinTheLimits)
{
    const Case cases[] = {
        { nan, 48000.0 },   { infinity, 48000.0 }, { -infinity, 48000.0 }, { 0.0, 8000.0 },        { -44100.0, 8000.0 },
        { 7999.0, 8000.0 }, { 8000.0, 8000.0 },    { 44100.0, 44100.0 },   { 384000.0, 384000.0 }, { 1.0e7, 384000.0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(clampedSampleRate(c.requested, 48000.0), c.used) << c.requested;
}

TEST(SampleRate, RatesBelowTheLowestOrNotFiniteFallBackAndHigherOnesAreKept)
{
    for (const double fallback : { 44100.0, 48000.0 })
    {
        const Case cases[] = {
            { nan, fallback },      { infinity, fallback }, { -infinity, fallback }, { 0.0, fallback },
            { -96000.0, fallback }, { 7999.0, fallback },   { 8000.0, 8000.0 },      { 44100.0, 44100.0 },
            { 192000.0, 192000.0 }, { 1.0e7, 1.0e7 },
        };
        for (const Case& c : cases)
            EXPECT_EQ(sampleRateOrFallback(c.requested, fallback), c.used) << c.requested << ", fallback " << fallback;
    }
}
} // namespace
