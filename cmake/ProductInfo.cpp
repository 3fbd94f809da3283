// Prints, at configure time, one line "id|name|family|takes MIDI|plug-in code|LV2 URI" for each catalog id
// named in the arguments ("all": the whole catalog), or "none|first id|last id|unknown id" for an id that
// names no product.
#include "catalog/Catalog.h"
#include "catalog/PluginIdentity.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace
{
using namespace duzazederu;

void printProduct(const Product& product)
{
    std::printf("%d|%s|%s|%s|%s|%s\n", static_cast<int>(product.id), product.name, familyName(product.traits.family),
                product.traits.midiInput ? "TRUE" : "FALSE", pluginCode(product).c_str(), lv2Uri(product).c_str());
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "all") == 0)
        {
            for (const Product& product : catalog::products)
                printProduct(product);
            continue;
        }
        char* end = nullptr;
        const long id = std::strtol(argv[i], &end, 10);
        const Product* product = *end == '\0' && end != argv[i] ? findProduct(static_cast<std::int32_t>(id)) : nullptr;
        if (product == nullptr)
        {
            std::printf("none|%d|%d|%s\n", static_cast<int>(catalog::products[0].id),
                        static_cast<int>(catalog::products[std::size(catalog::products) - 1].id), argv[i]);
            return 0;
        }
        printProduct(*product);
    }
    return 0;
}
