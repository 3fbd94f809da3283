#pragma once

#include "plugin/Processor.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <variant>

namespace halvo::tools
{
constexpr int firstProduct = 2;
constexpr int lastProduct = 62;

// A whole, finite number, or nothing.
std::optional<double> number(const juce::String& text);

// The catalog id named by a number from 2 to 62 or a product name (any case), or why there is none.
std::variant<int, juce::String> findProduct(const juce::String& text);

// Sets a parameter of the processor's product to a value in its own unit, as a host would; says why
// when the parameter does not exist or the value is not a number within its range.
std::optional<juce::String> setParameter(Processor& processor, const juce::String& id, const juce::String& text);
} // namespace halvo::tools
