// Prints "name;family;takes MIDI;plug-in code" of a catalog id at configure time, or "none;first id;last id"
// when the id names no product.
#include "catalog/Catalog.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

int main(int argc, char** argv)
{
    using namespace duzazederu;
    const int id = argc > 1 ? std::atoi(argv[1]) : 0;
    const Product* product = findProduct(id);
    if (product == nullptr)
        std::printf("none;%d;%d", catalog::products[0].id, catalog::products[std::size(catalog::products) - 1].id);
    else
        std::printf("%s;%s;%s;Hv%02d", product->name, familyName(product->traits.family),
                    product->traits.midiInput ? "TRUE" : "FALSE", id);
    return 0;
}
