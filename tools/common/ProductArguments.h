#pragma once

#include "plugin/Processor.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <variant>

namespace halvo::tools
{
// A whole, finite number, or nothing.
std::optional<double> number(const juce::String& text);

// The catalog id named by a number or a product name (any case), or why there is none.
std::variant<int, juce::String> findProduct(const juce::String& text);

// Sets a parameter of the processor's product to a value in its own unit, as a host would; says why
// when the parameter does not exist or the value is not a number within its range.
std::optional<juce::String> setParameter(Processor& processor, const juce::String& id, const juce::String& text);

// Why an impulse response cannot go to a product that does not convolve one: names the product that does.
juce::String impulseResponseIsNotFor();
} // namespace halvo::tools
