#pragma once

#include <cstdint>

namespace duzazederu
{
// Silent frame only; the instrument issue replaces it with the voices.
class InstrumentEngine
{
public:
    explicit InstrumentEngine(std::int32_t) {}

    void prepare(double, std::int32_t) {}
    void process(float* left, float* right, const float*) noexcept
    {
        *left = 0.0f;
        *right = 0.0f;
    }
    void noteOn(std::int32_t, float) noexcept {}
    void noteOff(std::int32_t) noexcept {}
    void allNotesOff() noexcept {}
    void setPitchBend(double semitones) noexcept { pitchBend = semitones; }
    double pitchBendSemitones() const noexcept { return pitchBend; }

private:
    double pitchBend = 0.0;
};
} // namespace duzazederu
