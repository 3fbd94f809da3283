// Arbitrary bytes as a host's saved state for the cabinet product, which decodes the most.
#include "plugin/Processor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static halvo::Processor* processor = []
    {
        auto* p = new halvo::Processor(halvo::Processor::cabinetId);
        p->prepareToPlay(48000.0, 64);
        return p;
    }();

    processor->setStateInformation(data, static_cast<int>(size));
    juce::MemoryBlock saved;
    processor->getStateInformation(saved);
    return 0;
}
