// Prints "name;family" of a catalog id at configure time, or "none" when the id names no product.
#include "plugin/catalog/Descriptor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    using namespace duzazederu;
    const int id = argc > 1 ? std::atoi(argv[1]) : 0;
    const ProductDescriptor d = buildProductDescriptor(id);
    const bool known = id >= 2 && id <= 62 && std::strcmp(d.name, "Unknown Instrument") != 0;
    if (!known)
        std::printf("none");
    else
        std::printf("%s;%s", d.name, familyName(familyOf(id)));
    return 0;
}
