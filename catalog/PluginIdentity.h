#pragma once

#include "Catalog.h"

#include <array>
#include <cstdint>
#include <string>

// What hosts know a product's plug-in by. A host keeps these in its saved sessions, so they never change
// once a product ships: the four-character codes, the VST3 class ids JUCE derives from them, the LV2 URI.
namespace duzazederu
{
inline constexpr char manufacturerCode[] = "Hlvz";

// "Hv" and the two-digit catalog id.
std::string pluginCode(const Product& product);

// "https://plugins.halvo.audio/lv2/" and the product's name in lower case.
std::string lv2Uri(const Product& product);

// A VST3 class id as four 32-bit words.
using Vst3ClassId = std::array<std::uint32_t, 4>;

// JUCE's class ids for a module that does not replace a VST2 plug-in: a fixed word pair naming the
// audio module or its controller, then the manufacturer code and the plug-in code.
Vst3ClassId vst3ProcessorClassId(const Product& product);
Vst3ClassId vst3ControllerClassId(const Product& product);

// The four characters of a code as one big-endian word, as JUCE's plug-in macros spell them.
std::uint32_t fourCharCode(const std::string& code);
} // namespace duzazederu
