// The change cache: the value for the current key, evaluated only when the key moves or the cache is told
// to forget.
#include "engines/common/LastValueCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace
{
using duzazederu::LastValueCache;

TEST(LastValueCache, HoldsTheValueOfTheCurrentKeyAndEvaluatesOnlyOnChange)
{
    LastValueCache<float, double> cache;
    int evaluations = 0;
    double offset = 0.0;
    const auto square = [&](float key) {
        ++evaluations;
        return static_cast<double>(key) * key + offset;
    };
    struct Step
    {
        float key;
        bool forgetFirst;
        double value;
        int evaluations;
    };
    const Step steps[] = {
        { 0.0f, false, 0.0, 1 }, // the first call evaluates, even for a key equal to a default one
        { 0.0f, false, 0.0, 1 },  { -0.0f, false, 0.0, 1 }, // -0 == 0: the same key
        { 3.0f, false, 9.0, 2 },  { 3.0f, false, 9.0, 2 },  { -3.0f, false, 9.0, 3 },
        { 0.5f, false, 0.25, 4 }, { 0.5f, true, 1.25, 5 }, // something besides the key changed
        { 0.5f, false, 1.25, 5 },
    };
    for (const Step& step : steps)
    {
        if (step.forgetFirst)
        {
            cache.forget();
            offset = 1.0;
        }
        EXPECT_EQ(cache.get(step.key, square), step.value) << step.key;
        EXPECT_EQ(evaluations, step.evaluations) << step.key;
    }
}

TEST(LastValueCache, ANaNKeyAlwaysEvaluates)
{
    LastValueCache<float, float> cache;
    int evaluations = 0;
    const auto count = [&](float) { return static_cast<float>(++evaluations); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    cache.get(nan, count);
    cache.get(nan, count);
    EXPECT_EQ(evaluations, 2);
    cache.get(1.0f, count);
    cache.get(1.0f, count);
    EXPECT_EQ(evaluations, 3);
}

TEST(LastValueCache, ACompositeKeyChangesWithAnyOfItsParts)
{
    LastValueCache<std::pair<float, double>, double> cache;
    int evaluations = 0;
    const auto product = [&](std::pair<float, double> key) {
        ++evaluations;
        return static_cast<double>(key.first) * key.second;
    };
    EXPECT_EQ(cache.get({ 2.0f, 48000.0 }, product), 96000.0);
    EXPECT_EQ(cache.get({ 2.0f, 48000.0 }, product), 96000.0);
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(cache.get({ 2.0f, 44100.0 }, product), 88200.0);
    EXPECT_EQ(cache.get({ 3.0f, 44100.0 }, product), 132300.0);
    EXPECT_EQ(evaluations, 3);
}
} // namespace
