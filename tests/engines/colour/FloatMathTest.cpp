#include "engines/colour/FloatMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{
namespace floatmath = duzazederu::floatmath;

constexpr double pi = 3.14159265358979323846;

// Distance in units in the last place between x and the float nearest to the exact value.
std::int64_t ulpsFrom(float x, double exact)
{
    const auto nearest = static_cast<float>(exact);
    auto ordered = [](float f) {
        std::int32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits < 0 ? static_cast<std::int64_t>(INT32_MIN) - bits : static_cast<std::int64_t>(bits);
    };
    return std::llabs(ordered(x) - ordered(nearest));
}

// Every float with a bit pattern k * stride apart in [low, high), both signs when `mirrored`.
std::int64_t worstUlps(float low, float high, std::int32_t stride, bool mirrored, const std::function<float(float)>& f,
                       const std::function<double(double)>& exact)
{
    std::int32_t from;
    std::int32_t to;
    std::memcpy(&from, &low, sizeof from);
    std::memcpy(&to, &high, sizeof to);
    std::int64_t worst = 0;
    for (std::int64_t bits = from; bits < to; bits += stride)
    {
        float x;
        const auto pattern = static_cast<std::int32_t>(bits);
        std::memcpy(&x, &pattern, sizeof x);
        worst = std::max(worst, ulpsFrom(f(x), exact(static_cast<double>(x))));
        if (mirrored)
            worst = std::max(worst, ulpsFrom(f(-x), exact(-static_cast<double>(x))));
    }
    return worst;
}

TEST(FloatMath, MatchesTheExactlyRoundedFunctionsWithinTheirUlpBounds)
{
    struct Case
    {
        const char* name;
        float low;
        float high;
        bool mirrored;
        std::function<float(float)> f;
        std::function<double(double)> exact;
        std::int64_t bound;
    };
    const Case cases[] = {
        { "exp", 1.0e-30f, 87.0f, true, [](float x) { return floatmath::exp(x); },
          [](double x) { return std::exp(x); }, 1 },
        { "tanh", 1.0e-30f, 12.0f, true, [](float x) { return floatmath::tanh(x); },
          [](double x) { return std::tanh(x); }, 1 },
        { "atan", 1.0e-30f, 1.0e30f, true, [](float x) { return floatmath::atan(x); },
          [](double x) { return std::atan(x); }, 2 },
    };
    for (const Case& c : cases)
        EXPECT_LE(worstUlps(c.low, c.high, 997, c.mirrored, c.f, c.exact), c.bound) << c.name;
}

TEST(FloatMath, EdgesOfTheRanges)
{
    EXPECT_EQ(floatmath::exp(0.0f), 1.0f);
    EXPECT_GT(floatmath::exp(-87.0f), 0.0f);
    EXPECT_EQ(std::fpclassify(floatmath::exp(-87.0f)), FP_NORMAL);
    EXPECT_TRUE(std::isfinite(floatmath::exp(88.0f)));

    EXPECT_EQ(floatmath::tanh(0.0f), 0.0f);
    for (const float big : { 10.0f, 50.0f, 1.0e30f, 3.0e38f })
    {
        EXPECT_EQ(floatmath::tanh(big), 1.0f) << big;
        EXPECT_EQ(floatmath::tanh(-big), -1.0f) << big;
    }

    EXPECT_EQ(floatmath::atan(0.0f), 0.0f);
    EXPECT_EQ(floatmath::atan(1.0e30f), static_cast<float>(pi / 2));
    EXPECT_EQ(floatmath::atan(-3.0e38f), -static_cast<float>(pi / 2));
    EXPECT_NEAR(floatmath::atan(1.0f), pi / 4, 1.0e-7);
}

// (2 / pi) asin(sin(pi c / 2)) is the triangle through the origin: c on [-1, 1], 2 - c on [1, 3], period 4.
TEST(FloatMath, TriangleFoldIsExactAndStaysWithinOne)
{
    struct Case
    {
        float c;
        float folded;
    };
    const Case cases[] = {
        { 0.0f, 0.0f },    { 0.25f, 0.25f }, { 1.0f, 1.0f },     { 1.25f, 0.75f }, { 2.0f, 0.0f },
        { 3.0f, -1.0f },   { 3.5f, -0.5f },  { 4.0f, 0.0f },     { 5.0f, 1.0f },   { -0.5f, -0.5f },
        { -1.5f, -0.5f },  { -3.0f, 1.0f },  { 101.0f, 1.0f },   { 1.0e9f, 0.0f }, { -1.0e30f, 0.0f },
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatmath::foldTriangle(c.c), c.folded) << "c = " << c.c;

    for (double c = -40.0; c < 40.0; c += 0.0137)
    {
        const auto x = static_cast<float>(c);
        const double exact = 2.0 / pi * std::asin(std::sin(pi * 0.5 * static_cast<double>(x)));
        ASSERT_NEAR(floatmath::foldTriangle(x), exact, 1.0e-6) << "c = " << x;
        ASSERT_LE(std::fabs(floatmath::foldTriangle(x)), 1.0f);
    }
}
} // namespace
