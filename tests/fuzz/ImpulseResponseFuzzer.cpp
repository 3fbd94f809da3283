// Arbitrary bytes as an impulse-response audio file.
#include "plugin/ImpulseResponse.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const double rate : { 44100.0, 192000.0 })
        halvo::readImpulseResponse(std::make_unique<juce::MemoryInputStream>(data, size, false), rate);
    return 0;
}
