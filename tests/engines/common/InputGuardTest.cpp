// The input guard: non-finite samples become 0; with a limit, finite ones are kept within it.
#include "engines/common/InputGuard.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using duzazederu::guardInput;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float largest = std::numeric_limits<float>::max();

TEST(InputGuard, NonFiniteSamplesBecomeZeroAndFiniteOnesPassOrAreLimited)
{
    struct Case
    {
        float sample;
        float guarded;
        float limited; // with the limit 1e30
    };
    const Case cases[] = {
        { nan, 0.0f, 0.0f },
        { -nan, 0.0f, 0.0f },
        { infinity, 0.0f, 0.0f },
        { -infinity, 0.0f, 0.0f },
        { 0.0f, 0.0f, 0.0f },
        { 0.25f, 0.25f, 0.25f },
        { -1.0e-40f, -1.0e-40f, -1.0e-40f },
        { 1.0e30f, 1.0e30f, 1.0e30f },
        { -2.0e30f, -2.0e30f, -1.0e30f },
        { largest, largest, 1.0e30f },
        { -largest, -largest, -1.0e30f },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(guardInput(c.sample), c.guarded) << c.sample;
        EXPECT_EQ(guardInput(c.sample, 1.0e30f), c.limited) << c.sample << " limited to 1e30";
    }
}
} // namespace
