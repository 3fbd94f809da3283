#include "ProductArguments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace halvo::tools
{
std::optional<double> number(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(trimmed.toRawUTF8(), &end);
    if (end == nullptr || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::variant<int, juce::String> findProduct(const juce::String& text)
{
    const auto& products = duzazederu::catalog::products;
    if (const auto id = number(text); id && *id == std::floor(*id))
    {
        if (std::abs(*id) < 1e9 && duzazederu::findProduct(static_cast<std::int32_t>(*id)) != nullptr)
            return static_cast<int>(*id);
        return "no product has catalog id " + text + " (ids run from " + juce::String(std::begin(products)->id) + " to "
               + juce::String(std::rbegin(products)->id) + ")";
    }
    for (const auto& product : products)
        if (text.equalsIgnoreCase(product.name))
            return product.id;
    return "no product is called '" + text + "' (see --list)";
}

std::optional<juce::String> setParameter(Processor& processor, const juce::String& id, const juce::String& text)
{
    const auto& d = processor.descriptor;
    const auto* p =
        std::find_if(d.parameters, d.parameters + d.parameterCount, [&](const auto& q) { return id == q.id; });
    if (p == d.parameters + d.parameterCount)
        return juce::String(d.name) + " has no parameter '" + id + "' (see --product " + d.name + " --list)";
    const auto value = number(text);
    if (!value)
        return "value '" + text + "' for " + id + " is not a number";
    // Compared as the float the parameter holds, so a limit written in decimals (0.1, 0.95) is that limit.
    constexpr double largest = std::numeric_limits<float>::max();
    const float asStored = static_cast<float>(std::clamp(*value, -largest, largest));
    if (asStored < p->minimum || asStored > p->maximum)
        return "value " + text + " for " + id + " is outside its range " + juce::String(p->minimum) + " to "
               + juce::String(p->maximum) + (p->unit[0] != '\0' ? " " : "") + p->unit;
    auto* parameter = processor.parameters.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(asStored));
    return std::nullopt;
}
juce::String impulseResponseIsNotFor()
{
    for (const auto& product : duzazederu::catalog::products)
        if (product.traits.cabinetResponse)
            return "--ir is for " + juce::String(product.name) + " (catalog id " + juce::String(product.id) + ") only";
    return "--ir is for no product of this catalog";
}
} // namespace halvo::tools
