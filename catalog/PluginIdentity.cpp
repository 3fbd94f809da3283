#include "PluginIdentity.h"

#include <cctype>
#include <cstdio>

namespace duzazederu
{
std::string pluginCode(const Product& product)
{
    char code[8];
    std::snprintf(code, sizeof code, "Hv%02d", static_cast<int>(product.id));
    return code;
}

std::string lv2Uri(const Product& product)
{
    std::string uri = "https://plugins.halvo.audio/lv2/";
    for (const char* c = product.name; *c != '\0'; ++c)
        uri += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return uri;
}

std::uint32_t fourCharCode(const std::string& code)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word = (word << 8) | static_cast<unsigned char>(i < code.size() ? code[i] : ' ');
    return word;
}

Vst3ClassId vst3ProcessorClassId(const Product& product)
{
    return { 0xABCDEF01u, 0x9182FAEBu, fourCharCode(manufacturerCode), fourCharCode(pluginCode(product)) };
}

Vst3ClassId vst3ControllerClassId(const Product& product)
{
    return { 0xABCDEF01u, 0x1234ABCDu, fourCharCode(manufacturerCode), fourCharCode(pluginCode(product)) };
}
} // namespace duzazederu
