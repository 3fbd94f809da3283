#include "ParameterLayout.h"

#include <cmath>
#include <cstring>

namespace halvo
{
namespace
{
constexpr double hostStep = 0.001;

// A host range whose conversions run in double and land on the 0.001 grid, so a value that the host
// stores normalised (the defaults included) comes back as the exact real value the engine expects.
juce::NormalisableRange<float> hostRange(const duzazederu::ParameterDescriptor& p)
{
    const double start = p.minimum;
    const double end = p.maximum;
    const double skew = skewForUnit(p.unit);

    const auto snap = [start, end](double value) {
        const double snapped = start + std::round((value - start) / hostStep) * hostStep;
        return static_cast<float>(juce::jlimit(start, end, snapped));
    };
    const auto from0To1 = [start, end, skew, snap](float, float, float normalised) {
        double proportion = juce::jlimit(0.0, 1.0, static_cast<double>(normalised));
        if (skew != 1.0 && proportion > 0.0)
            proportion = std::exp(std::log(proportion) / skew);
        return snap(start + (end - start) * proportion);
    };
    const auto to0To1 = [start, end, skew](float, float, float value) {
        const double proportion = juce::jlimit(0.0, 1.0, (static_cast<double>(value) - start) / (end - start));
        return static_cast<float>(skew != 1.0 ? std::pow(proportion, skew) : proportion);
    };
    const auto snapToLegal = [snap](float, float, float value) { return snap(value); };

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
