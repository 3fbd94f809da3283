// The fast functions against the exact ones: the largest error over a dense sweep of each stated domain,
// the edges of the domains, and what each does with inputs outside them.
#include "engines/common/FastMath.h"
#include "engines/common/TabledOctaves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
namespace fastmath = duzazederu::fastmath;

constexpr long double twoPiLong = 6.283185307179586476925286766559005768L;
constexpr double doubleEpsilon = std::numeric_limits<double>::epsilon();
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();

// Double functions: the largest error against a long double reference, relative to the reference or
// absolute (for sine and cosine, whose zeros have no relative accuracy, and for log2, whose zero at 1 has
// its own case).
struct DoubleCase
{
    const char* name;
    std::function<double(double)> fast;
    std::function<long double(long double)> exact;
    double low;
    double high;
    bool geometric; // arguments spaced by a constant ratio rather than a constant step
    bool relative;
    double bound;
};

// The largest error over 2 000 001 arguments spread from low to high.
double largestError(const DoubleCase& c)
{
    constexpr int steps = 2000000;
    double worst = 0.0;
    for (int i = 0; i <= steps; ++i)
    {
        const double position = static_cast<double>(i) / steps;
        const double x = c.geometric ? c.low * std::pow(c.high / c.low, position) : c.low + (c.high - c.low) * position;
        const long double exact = c.exact(static_cast<long double>(x));
        const long double error = std::fabs(static_cast<long double>(c.fast(x)) - exact);
        worst = std::max(worst, static_cast<double>(c.relative ? error / std::fabs(exact) : error));
    }
    return worst;
}

TEST(FastMathDouble, StaysWithinItsStatedErrorOverEachDomain)
{
    const auto exp2 = [](double x) { return fastmath::exp2(x); };
    const auto exactExp2 = [](long double x) { return std::exp2(x); };
    const auto exp = [](double x) { return fastmath::exp(x); };
    const auto exactExp = [](long double x) { return std::exp(x); };
    const auto log2 = [](double x) { return fastmath::log2(x); };
    const auto exactLog2 = [](long double x) { return std::log2(x); };
    const auto sinTurns = [](double t) { return fastmath::sinTurns(t); };
    const auto exactSin = [](long double t) { return std::sin(twoPiLong * t); };
    const auto cosTurns = [](double t) { return fastmath::cosTurns(t); };
    const auto exactCos = [](long double t) { return std::cos(twoPiLong * t); };
    const auto tanTurns = [](double t) { return fastmath::tanTurns(t); };
    const auto exactTan = [](long double t) { return std::tan(twoPiLong * t); };
    const DoubleCase cases[] = {
        { "exp2", exp2, exactExp2, -1022.0, 1023.0, false, true, 2.0e-10 },
        { "exp2 near 0", exp2, exactExp2, -2.0, 2.0, false, true, 2.0e-10 },
        { "exp", exp, exactExp, -708.0, 709.0, false, true, 2.0e-10 },
        { "exp near 0", exp, exactExp, -2.0, 2.0, false, true, 2.0e-10 },
        { "log2 below 1", log2, exactLog2, 1.0e-300, 0.5, true, false, 4.0e-10 },
        { "log2 above 1", log2, exactLog2, 2.0, 1.0e300, true, false, 4.0e-10 },
        { "log2 around 1", log2, exactLog2, 0.5, 2.0, false, false, 4.0e-10 },
        { "log2 near 1", log2, exactLog2, 0.999, 1.001, false, true, 1.0e-9 },
        { "sinTurns", sinTurns, exactSin, -3.0, 3.0, false, false, 6.0e-16 },
        { "cosTurns", cosTurns, exactCos, -3.0, 3.0, false, false, 6.0e-16 },
        { "tanTurns", tanTurns, exactTan, -0.2499, 0.2499, false, true, 4.0 * doubleEpsilon },
        { "tanTurns near 0", tanTurns, exactTan, -1.0e-3, 1.0e-3, false, true, 4.0 * doubleEpsilon },
    };
    for (const DoubleCase& c : cases)
        EXPECT_LE(largestError(c), c.bound) << c.name;
}

TEST(FastMathDouble, ExactAtTheirSpecialPoints)
{
    EXPECT_EQ(fastmath::exp2(0.0), 1.0);
    EXPECT_EQ(fastmath::exp2(10.0), 1024.0);
    EXPECT_EQ(fastmath::exp2(-10.0), 1.0 / 1024.0);
    EXPECT_EQ(fastmath::exp(0.0), 1.0);
    EXPECT_EQ(fastmath::log2(1.0), 0.0);
    EXPECT_EQ(fastmath::log2(1024.0), 10.0);
    EXPECT_EQ(fastmath::log2(0.125), -3.0);
    EXPECT_EQ(fastmath::log2(std::numeric_limits<double>::min()), -1022.0);
    EXPECT_EQ(fastmath::sinTurns(0.0), 0.0);
    EXPECT_EQ(fastmath::sinTurns(0.25), 1.0);
    EXPECT_EQ(fastmath::sinTurns(-0.25), -1.0);
    EXPECT_EQ(fastmath::sinTurns(7.5), 0.0);
    EXPECT_EQ(fastmath::cosTurns(0.0), 1.0);
    EXPECT_EQ(fastmath::cosTurns(0.5), -1.0);
    EXPECT_EQ(fastmath::tanTurns(0.0), 0.0);
}

TEST(FastMathDouble, BeyondTheirDomainsTheyHoldTheirLimits)
{
    // Far below the normal range the exponentials settle on a tiny normal number instead of a subnormal.
    for (const double x : { -1.0e6, -5000.0, -infinity })
    {
        EXPECT_EQ(fastmath::exp2(x), std::numeric_limits<double>::min()) << x;
        EXPECT_TRUE(std::isnormal(fastmath::exp(x))) << x;
        EXPECT_LT(fastmath::exp(x), 1.0e-300) << x;
    }
    for (const double x : { 1100.0, 1.0e6, infinity })
    {
        EXPECT_EQ(fastmath::exp2(x), infinity) << x;
        EXPECT_EQ(fastmath::exp(x), infinity) << x;
    }
    EXPECT_TRUE(std::isnan(fastmath::exp2(quietNaN)));
    EXPECT_TRUE(std::isnan(fastmath::exp(quietNaN)));
}

// Float functions: the error in units in the last place against the float nearest to the exact value.
std::int64_t orderedBits(float x)
{
    std::int32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits < 0 ? static_cast<std::int64_t>(INT32_MIN) - bits : static_cast<std::int64_t>(bits);
}

std::int64_t ulpsFrom(float x, double exact)
{
    return std::llabs(orderedBits(x) - orderedBits(static_cast<float>(exact)));
}

struct FloatCase
{
    const char* name;
    std::function<float(float)> fast;
    std::function<double(double)> exact;
    float low;
    float high;
    std::int64_t boundUlps;
};

// The largest error over the floats from low to high whose bit patterns lie `stride` apart, an even
// sweep of every binade; the sweep crosses zero from the negative side.
std::int64_t largestUlps(const FloatCase& c, std::int32_t stride)
{
    std::int64_t worst = 0;
    const std::int64_t first = orderedBits(c.low);
    const std::int64_t last = orderedBits(c.high);
    for (std::int64_t ordered = first; ordered <= last; ordered += stride)
    {
        const auto bits = static_cast<std::int32_t>(ordered < 0 ? INT32_MIN - ordered : ordered);
        float x;
        std::memcpy(&x, &bits, sizeof x);
        worst = std::max(worst, ulpsFrom(c.fast(x), c.exact(static_cast<double>(x))));
    }
    return worst;
}

TEST(FastMathFloat, StaysWithinItsStatedErrorOverEachDomain)
{
    const FloatCase cases[] = {
        { "tanh", [](float x) { return fastmath::tanh(x); }, [](double x) { return std::tanh(x); }, -12.0f, 12.0f, 1 },
        { "lanes::exp", [](float x) { return fastmath::lanes::exp(x); }, [](double x) { return std::exp(x); }, -87.0f,
          88.0f, 1 },
        { "lanes::tanh", [](float x) { return fastmath::lanes::tanh(x); }, [](double x) { return std::tanh(x); },
          -12.0f, 12.0f, 1 },
        { "lanes::atan", [](float x) { return fastmath::lanes::atan(x); }, [](double x) { return std::atan(x); },
          -1.0e30f, 1.0e30f, 2 },
        { "lanes::tanhRational", [](float x) { return fastmath::lanes::tanhRational(x); },
          [](double x) { return std::tanh(x); }, -12.0f, 12.0f, 6 },
    };
    for (const FloatCase& c : cases)
        EXPECT_LE(largestUlps(c, 997), c.boundUlps) << c.name;
}

// The float sine is measured by its absolute error: it crosses zero, where units in the last place mean nothing.
TEST(FastMathFloat, SineOfTurnsIsWithinItsAbsoluteBound)
{
    double worst = 0.0;
    for (int k = -400000; k <= 400000; ++k)
    {
        const float turns = static_cast<float>(k) * 1.0e-5f;
        const double exact = std::sin(2.0 * 3.14159265358979323846 * static_cast<double>(turns));
        worst = std::max(worst, std::fabs(fastmath::lanes::sinTurns(turns) - exact));
    }
    EXPECT_LE(worst, 3.0e-7);
    EXPECT_EQ(fastmath::lanes::sinTurns(0.0f), 0.0f);
    EXPECT_EQ(fastmath::lanes::sinTurns(3.0f), 0.0f);
    EXPECT_EQ(fastmath::lanes::sinTurns(-0.3f), -fastmath::lanes::sinTurns(0.3f));
}

TEST(FastMathFloat, PlainAndLaneTanhAgreeBitForBit)
{
    for (float x = -12.0f; x <= 12.0f; x += 0.000377f)
        ASSERT_EQ(fastmath::tanh(x), fastmath::lanes::tanh(x)) << "x = " << x;
}

TEST(FastMathFloat, EdgesOfTheRanges)
{
    EXPECT_EQ(fastmath::lanes::exp(0.0f), 1.0f);
    EXPECT_EQ(std::fpclassify(fastmath::lanes::exp(-87.0f)), FP_NORMAL);
    EXPECT_TRUE(std::isfinite(fastmath::lanes::exp(88.0f)));
    EXPECT_EQ(fastmath::lanes::atan(0.0f), 0.0f);
    EXPECT_EQ(fastmath::lanes::atan(1.0e30f), static_cast<float>(std::atan(1.0e30)));
    EXPECT_EQ(fastmath::lanes::atan(-3.0e38f), -static_cast<float>(std::atan(3.0e38)));

    // tanh saturates, infinities included; the lane version turns NaN into +-1 as well. So does the rational
    // form, which reaches exactly 1.
    EXPECT_EQ(fastmath::tanh(0.0f), 0.0f);
    EXPECT_EQ(fastmath::lanes::tanh(0.0f), 0.0f);
    const float infinity = std::numeric_limits<float>::infinity();
    for (const float big : { 10.0f, 50.0f, 1.0e30f, 3.0e38f, infinity })
    {
        EXPECT_EQ(fastmath::tanh(big), 1.0f) << big;
        EXPECT_EQ(fastmath::tanh(-big), -1.0f) << big;
        EXPECT_EQ(fastmath::lanes::tanh(big), 1.0f) << big;
        EXPECT_EQ(fastmath::lanes::tanh(-big), -1.0f) << big;
        EXPECT_EQ(fastmath::lanes::tanhRational(big), 1.0f) << big;
        EXPECT_EQ(fastmath::lanes::tanhRational(-big), -1.0f) << big;
    }
    EXPECT_EQ(fastmath::lanes::tanhRational(0.0f), 0.0f);
    EXPECT_EQ(std::fabs(fastmath::lanes::tanh(std::numeric_limits<float>::quiet_NaN())), 1.0f);
}

// The largest error of a log2 of floats, in double, over every 97th float from the smallest normal one up
// and the 10 000 floats on either side of 1: relative where |log2 x| < 1, absolute elsewhere.
template <typename Log2>
double largestLog2Error(Log2 log2)
{
    double worst = 0.0;
    const auto measure = [&](float x) {
        const long double exact = std::log2(static_cast<long double>(x));
        const double error = static_cast<double>(std::fabs(log2(x) - exact));
        worst = std::max(worst, std::fabs(exact) < 1.0L ? error / static_cast<double>(std::fabs(exact)) : error);
    };
    for (std::int32_t bits = 0x00800000; bits < 0x7f800000; bits += 97)
    {
        float x;
        std::memcpy(&x, &bits, sizeof x);
        measure(x);
    }
    float above = 1.0f;
    float below = 1.0f;
    for (int step = 0; step < 10000; ++step)
    {
        above = std::nextafter(above, 2.0f);
        below = std::nextafter(below, 0.0f);
        measure(above);
        measure(below);
    }
    return worst;
}

TEST(FastMathFloat, Log2OfAFloatIsWithinItsBoundInDouble)
{
    EXPECT_LE(largestLog2Error([](float x) { return fastmath::log2OfFloat(x); }), 5.0e-9);
    EXPECT_EQ(fastmath::log2OfFloat(1.0f), 0.0);
    EXPECT_EQ(fastmath::log2OfFloat(1024.0f), 10.0);
    EXPECT_EQ(fastmath::log2OfFloat(std::numeric_limits<float>::min()), -126.0);
}

TEST(FastMathTabled, PowerOfTwoAndLog2AreWithinTheirBounds)
{
    double worst = 0.0;
    for (double x = -1000.0; x <= 1000.0; x += 0.000731)
    {
        const long double exact = std::exp2(static_cast<long double>(x));
        worst = std::max(worst, static_cast<double>(std::fabs((fastmath::tabled::exp2(x) - exact) / exact)));
    }
    EXPECT_LE(worst, 6.0e-10);
    EXPECT_LE(largestLog2Error([](float x) { return fastmath::tabled::log2(x); }), 1.0e-9);
}

TEST(FastMathTabled, ExactAtPowersOfTwo)
{
    for (const int k : { -126, -40, -3, 0, 1, 10, 127 })
    {
        EXPECT_EQ(fastmath::tabled::log2(std::ldexp(1.0f, k)), static_cast<double>(k)) << k;
        EXPECT_EQ(fastmath::tabled::exp2(static_cast<double>(k)), std::ldexp(1.0, k)) << k;
    }
    // Zero is below the normal range: it reads a finite, very low level rather than a meaningless one.
    EXPECT_EQ(fastmath::tabled::log2(0.0f), -127.0);
}

// (2 / pi) asin(sin(pi c / 2)) is the triangle through the origin: c on [-1, 1], 2 - c on [1, 3], period 4.
TEST(FastMathFloat, TriangleFoldIsExactAndStaysWithinOne)
{
    struct Case
    {
        float c;
        float folded;
    };
    const Case cases[] = {
        { 0.0f, 0.0f },   { 0.25f, 0.25f }, { 1.0f, 1.0f },   { 1.25f, 0.75f }, { 2.0f, 0.0f },
        { 3.0f, -1.0f },  { 3.5f, -0.5f },  { 4.0f, 0.0f },   { 5.0f, 1.0f },   { -0.5f, -0.5f },
        { -1.5f, -0.5f }, { -3.0f, 1.0f },  { 101.0f, 1.0f }, { 1.0e9f, 0.0f }, { -1.0e30f, 0.0f },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fastmath::lanes::foldTriangle(c.c), c.folded) << "c = " << c.c;

    constexpr double pi = 3.14159265358979323846;
    for (double c = -40.0; c < 40.0; c += 0.0137)
    {
        const auto x = static_cast<float>(c);
        const double exact = 2.0 / pi * std::asin(std::sin(pi * 0.5 * static_cast<double>(x)));
        ASSERT_NEAR(fastmath::lanes::foldTriangle(x), exact, 1.0e-6) << "c = " << x;
        ASSERT_LE(std::fabs(fastmath::lanes::foldTriangle(x)), 1.0f);
    }
}
} // namespace
