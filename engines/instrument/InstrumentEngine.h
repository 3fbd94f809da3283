#pragma once

#include "plugin/catalog/Descriptor.h"

#include <cstdint>

namespace duzazederu
{
// Silent frame only; the instrument issue replaces it with the voices.
class InstrumentEngine
{
public:
    explicit InstrumentEngine(std::int32_t catalogId);

    void prepare(double sampleRate, std::int32_t maximumBlockSize);
    void process(float* left, float* right, const float* values) noexcept;
    void noteOn(std::int32_t note, float velocity) noexcept;
    void noteOff(std::int32_t note) noexcept;
    void allNotesOff() noexcept;
    void setPitchBend(double semitones) noexcept { pitchBend = semitones; }
    double pitchBendSemitones() const noexcept { return pitchBend; }

private:
    std::int32_t catalogId;
    ProductDescriptor descriptor;
    double rate = 48000.0;
    double pitchBend = 0.0;
};
} // namespace duzazederu
