// Arbitrary bytes as a host's saved state for the cabinet product, which decodes the most.
#include "catalog/Catalog.h"
#include "plugin/Processor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static halvo::Processor* processor = [] {
        const auto* cabinet =
            std::find_if(std::begin(duzazederu::catalog::products), std::end(duzazederu::catalog::products),
                         [](const auto& product) { return product.traits.cabinetResponse; });
        auto* p = new halvo::Processor(cabinet->id);
        p->prepareToPlay(48000.0, 64);
        return p;
    }();

    processor->setStateInformation(data, static_cast<int>(size));
    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    return 0;
}
