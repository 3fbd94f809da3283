#include "InstrumentEngine.h"

#include <cmath>

namespace duzazederu
{
InstrumentEngine::InstrumentEngine(std::int32_t id) : catalogId(id), descriptor(buildInstrumentDescriptor(id)) {}

void InstrumentEngine::prepare(double sampleRate, std::int32_t)
{
    rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0;
}

void InstrumentEngine::process(float* left, float* right, const float*) noexcept
{
    *left = 0.0f;
    *right = 0.0f;
}

void InstrumentEngine::noteOn(std::int32_t, float) noexcept {}
void InstrumentEngine::noteOff(std::int32_t) noexcept {}
void InstrumentEngine::allNotesOff() noexcept {}
} // namespace duzazederu
