#include "ParameterLayout.h"

#include <cmath>
#include <cstring>

namespace halvo
{
namespace
{
constexpr double hostStep = 0.001;

// The decimal steps coarser than the grid that a value returning from the host is rounded to, coarsest first.
constexpr double roundSteps[] = { 1000.0, 100.0, 10.0, 1.0, 0.1, 0.01 };

// A host range whose conversions run in double on the grid of multiples of 0.001 (and the two limits).
// Normalised, x = ((v - min) / (max - min))^skew as a float; at thousands of hertz that float holds less than
// the grid, so neighbouring grid values share one x. Back from x comes the roundest value that maps to x again
// (a default of 6500 returns as 6500, not as 6499.999), else the grid value nearest the exact inverse that maps
// to x, else (an x between grid values) the nearest grid value.
juce::NormalisableRange<float> hostRange(const duzazederu::ParameterDescriptor& p)
{
    const double start = p.minimum;
    const double end = p.maximum;
    const double skew = skewForUnit(p.unit);

    const auto onStep = [start, end](double value, double step) {
        return static_cast<float>(juce::jlimit(start, end, std::round(value / step) * step));
    };
    const auto to0To1 = [start, end, skew](float, float, float value) {
        const double proportion = juce::jlimit(0.0, 1.0, (static_cast<double>(value) - start) / (end - start));
        return static_cast<float>(skew != 1.0 ? std::pow(proportion, skew) : proportion);
    };
    const auto from0To1 = [start, end, skew, onStep, to0To1](float, float, float normalised) {
        double proportion = juce::jlimit(0.0, 1.0, static_cast<double>(normalised));
        if (skew != 1.0 && proportion > 0.0)
            proportion = std::exp(std::log(proportion) / skew);
        const double value = start + (end - start) * proportion;
        const auto mapsBack = [&](float candidate) { return to0To1(0.0f, 0.0f, candidate) == normalised; };
        for (const double step : roundSteps)
            if (const float rounded = onStep(value, step); mapsBack(rounded))
                return rounded;
        for (const double offset : { 0.0, -1.0, 1.0, -2.0, 2.0 })
            if (const float neighbour = onStep(value + offset * hostStep, hostStep); mapsBack(neighbour))
                return neighbour;
        return onStep(value, hostStep);
    };
    const auto snapToLegal = [onStep](float, float, float value) { return onStep(value, hostStep); };

    juce::NormalisableRange<float> range(p.minimum, p.maximum, from0To1, to0To1, snapToLegal);
    range.interval = static_cast<float>(hostStep);
    range.skew = static_cast<float>(skew);
    range.symmetricSkew = false;
    return range;
}
} // namespace

float skewForUnit(const char* unit)
{
    return std::strcmp(unit, "Hz") == 0 || std::strcmp(unit, "ms") == 0 ? 0.45f : 1.0f;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout(
    const duzazederu::ProductDescriptor& descriptor)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < descriptor.parameterCount; ++i)
    {
        const auto& p = descriptor.parameters[i];
        layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID { p.id, 1 }, p.name, hostRange(p),
                                                               p.defaultValue));
    }
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID { "bypass", 1 }, "Bypass", false));
    return layout;
}
} // namespace halvo
