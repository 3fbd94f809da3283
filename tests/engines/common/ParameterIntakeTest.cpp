// The parameter intake: values clamped to their ranges, defaults for missing arrays and non-finite values,
// and an array that repeats the last one gives the same values back.
#include "engines/common/ParameterIntake.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace
{
using duzazederu::maxParameters;
using duzazederu::ParameterIntake;
using duzazederu::ProductDescriptor;

// Three controls: -24..12 dB (default -6), 0..1 (default 0.25), 10..1000 Hz (default 100).
ProductDescriptor threeControls()
{
    ProductDescriptor descriptor {};
    descriptor.name = "Test";
    descriptor.parameters[0] = { "gain", "Gain", -24.0f, 12.0f, -6.0f, "dB" };
    descriptor.parameters[1] = { "amount", "Amount", 0.0f, 1.0f, 0.25f, "" };
    descriptor.parameters[2] = { "corner", "Corner", 10.0f, 1000.0f, 100.0f, "Hz" };
    descriptor.parameterCount = 3;
    return descriptor;
}

using Values = std::array<float, maxParameters>;

TEST(ParameterIntake, ClampsToRangesAndFallsBackToDefaults)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        Values given;
        std::array<float, 3> taken;
    };
    const Case cases[] = {
        { "in range", { -3.0f, 0.5f, 440.0f }, { -3.0f, 0.5f, 440.0f } },
        { "clamped", { -100.0f, 2.0f, 1.0e30f }, { -24.0f, 1.0f, 1000.0f } },
        { "non-finite", { nan, infinity, -infinity }, { -6.0f, 0.25f, 100.0f } },
        { "at the edges", { 12.0f, 0.0f, 10.0f }, { 12.0f, 0.0f, 10.0f } },
    };
    ParameterIntake intake(threeControls());
    EXPECT_EQ(intake.count(), 3);
    for (const Case& c : cases)
    {
        const float* taken = intake.take(c.given.data());
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(taken[i], c.taken[i]) << c.what << ", slot " << i;
        EXPECT_EQ(taken[3], 0.0f) << c.what << ": entries past the count read 0";
    }
    const float* defaults = intake.take(nullptr);
    EXPECT_EQ(defaults[0], -6.0f);
    EXPECT_EQ(defaults[1], 0.25f);
    EXPECT_EQ(defaults[2], 100.0f);
}

// A sequence of arrays, the same one handed in twice at the same address as a host's smoothed values are:
// each take gives that array's values and says whether they differ from the take before.
TEST(ParameterIntake, RepeatedArraysGiveTheSameValuesAndReportChanges)
{
    ParameterIntake intake(threeControls());
    Values values { -3.0f, 0.5f, 440.0f };
    struct Step
    {
        bool missing;
        float gain;
        bool changed;
        float takenGain;
    };
    const Step steps[] = {
        { false, -3.0f, true, -3.0f }, // the first array
        { false, -3.0f, false, -3.0f },
        { false, -2.0f, true, -2.0f },
        { false, -2.0f, false, -2.0f },
        { true, 0.0f, true, -6.0f }, // no array: the defaults
        { true, 0.0f, false, -6.0f },
        { false, -2.0f, true, -2.0f }, // an array again, equal to the one before the
                                       // defaults
        { false, 50.0f, true, 12.0f },
        { false, 60.0f, true, 12.0f }, // another array, even where it clamps to the
                                       // same values
    };
    for (const Step& step : steps)
    {
        values[0] = step.gain;
        const float* taken = intake.take(step.missing ? nullptr : values.data());
        EXPECT_EQ(taken[0], step.takenGain) << "gain " << step.gain;
        EXPECT_EQ(taken[2], step.missing ? 100.0f : 440.0f) << "gain " << step.gain;
        EXPECT_EQ(intake.changed(), step.changed) << "gain " << step.gain;
    }
}
} // namespace
